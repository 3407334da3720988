#!/usr/bin/env bash
# A user install into a fresh prefix, started the way the desktop menu starts it: the Exec line
# of the installed menu entry, under Xvfb. The program must come up from its own folder with the
# settings file the install put there, and a second install must keep the values a user saved.
#
#   instalacion.sh BUILD_DIR

source "$(dirname "$0")/comun.sh"

CONSTRUCCION=$1
PREFIJO="$E2E_CARPETA/prefijo"
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "cmake --install"

ENTRADA="$PREFIJO/share/applications/emisiones.desktop"
[ -f "$ENTRADA" ] || e2e_falla "falta la entrada del menú"
[ -f "$PREFIJO/share/icons/hicolor/scalable/apps/emisiones.svg" ] || e2e_falla "falta el icono"
grep -qx 'Icon=emisiones' "$ENTRADA" || e2e_falla "la entrada no nombra el icono"
grep -qx 'Type=Application' "$ENTRADA" || e2e_falla "la entrada no es una aplicación"
ORDEN=$(sed -n 's/^Exec=//p' "$ENTRADA" | tr -d '"')
[ "$ORDEN" = "$PREFIJO/bin/emisiones" ] || e2e_falla "Exec inesperado: $ORDEN"
[ -x "$ORDEN" ] || e2e_falla "el lanzador no es ejecutable"
DAT="$PREFIJO/lib/emisiones/dat"
[ -f "$DAT" ] || e2e_falla "falta el archivo de ajustes"

e2e_inicia_x
E2E_EJECUTABLE=$ORDEN
e2e_arranca
e2e_espera_ventana "Conversión de Unidades de Concentracion a masa."
e2e_cierra
e2e_espera_fin 10
[ "$E2E_ESTADO" = 0 ] || e2e_falla "el programa instalado terminó con $E2E_ESTADO"

# A reinstall leaves the saved settings alone.
printf 'guardado por el usuario\r\n' >"$DAT"
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "segunda instalación"
[ "$(cat "$DAT")" = $'guardado por el usuario\r' ] || e2e_falla "la reinstalación pisó dat"
echo "instalado y arrancado desde $ORDEN"
