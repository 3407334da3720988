#!/usr/bin/env bash
# A user install into a fresh prefix, started the way the desktop menu starts it: the Exec line
# of the installed menu entry, under Xvfb. The program must come up from its own folder with the
# settings file the install put there, and a second install must keep the values a user saved.
# The menu entry passes desktop-file-validate without a word. The uninstall, by `make uninstall`
# and by the script in the program folder, needs nothing of the build: it removes every file the
# install put in place and leaves the saved settings and the log.
#
#   instalacion.sh BUILD_DIR

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
command -v desktop-file-validate >/dev/null || exit 77

CONSTRUCCION=$(cd "$1" && pwd)
FUENTE=$(cd "$(dirname "$0")/../.." && pwd)
E2E_TIEMPO=60
PREFIJO="$E2E_CARPETA/prefijo"
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "cmake --install"

ENTRADA="$PREFIJO/share/applications/emisiones.desktop"
[ -f "$ENTRADA" ] || e2e_falla "falta la entrada del menú"
[ -f "$PREFIJO/share/icons/hicolor/scalable/apps/emisiones.svg" ] || e2e_falla "falta el icono"
grep -qx 'Icon=emisiones' "$ENTRADA" || e2e_falla "la entrada no nombra el icono"
grep -qx 'Type=Application' "$ENTRADA" || e2e_falla "la entrada no es una aplicación"
AVISOS=$(desktop-file-validate "$ENTRADA" 2>&1) || e2e_falla "entrada no válida: $AVISOS"
[ -z "$AVISOS" ] || e2e_falla "desktop-file-validate: $AVISOS"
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
# Seen on a busy machine: the program idle with its window up and active well after Alt+F4, the
# close lost on the way. The lost close is said in the log and given once more; the diagnosis
# below still fails the test if the program does not end after that.
if ! e2e_espera_fin 15; then
    echo "el cierre no llegó al programa; otra vez Alt+F4" >&2
    e2e_cierra
fi
if [ "${E2E_ESTADO:-}" = timeout ] && ! e2e_espera_fin "$E2E_TIEMPO"; then
    # What the program was doing when it should have ended: its windows and its threads.
    xwininfo -root -tree | grep -F emisiones >&2
    xprop -root _NET_ACTIVE_WINDOW >&2
    for hilo in /proc/"$E2E_PID"/task/*; do
        echo "$(cat "$hilo/comm") $(sed 's/.*) //' "$hilo/stat" | cut -d' ' -f1) $(cat "$hilo/wchan")" >&2
    done
    command -v gdb >/dev/null && gdb -p "$E2E_PID" -batch -ex "thread apply all bt" 2>/dev/null |
        grep -E '^(#|Thread)' | head -80 >&2
fi
[ "$E2E_ESTADO" = 0 ] || e2e_falla "el programa instalado terminó con $E2E_ESTADO"

# A reinstall leaves the saved settings alone.
printf 'guardado por el usuario\r\n' >"$DAT"
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "segunda instalación"
[ "$(cat "$DAT")" = $'guardado por el usuario\r' ] || e2e_falla "la reinstalación pisó dat"

# The list beside the program names exactly the installed files (the settings file and the log
# are the user's), and neither it nor the script names the build or the sources.
PROGRAMA="$PREFIJO/lib/emisiones"
LISTA="$PROGRAMA/instalados.txt"
[ -f "$LISTA" ] || e2e_falla "falta la lista de lo instalado"
[ -x "$PROGRAMA/desinstala" ] || e2e_falla "falta el desinstalador"
printf 'una falla\r\n' >"$PROGRAMA/bitades.log"
INSTALADOS=$(cd "$PREFIJO" && find . -type f ! -path ./lib/emisiones/dat \
    ! -path ./lib/emisiones/bitades.log | sed 's|^\./||' | LC_ALL=C sort)
[ "$INSTALADOS" = "$(LC_ALL=C sort "$LISTA")" ] ||
    e2e_falla "la lista no es lo instalado: $(cat "$LISTA") / $INSTALADOS"
if grep -qF -e "$CONSTRUCCION" -e "$FUENTE" "$LISTA" "$PROGRAMA/desinstala"; then
    e2e_falla "la desinstalación depende del árbol de construcción"
fi

# The inventory window's entry, started as the desktop starts it for a file given to it (%f):
# the window opens the file; what it leaves in the program folder goes with the uninstall.
INVENTARIO="$PREFIJO/share/applications/emisiones-inventario.desktop"
[ -f "$INVENTARIO" ] || e2e_falla "falta la entrada del menú del inventario"
AVISOS=$(desktop-file-validate "$INVENTARIO" 2>&1) || e2e_falla "entrada no válida: $AVISOS"
[ -z "$AVISOS" ] || e2e_falla "desktop-file-validate: $AVISOS"
[ "$(sed -n 's/^Exec=//p' "$INVENTARIO")" = "\"$PREFIJO/bin/emisiones\" --inventario %f" ] ||
    e2e_falla "Exec inesperado en el inventario: $(sed -n 's/^Exec=//p' "$INVENTARIO")"
cp "$FUENTE/docs/ejemplo.csv" "$E2E_CARPETA/ejemplo.csv"
E2E_EJECUTABLE="$PREFIJO/bin/emisiones"
E2E_ARGUMENTOS=(--inventario "$E2E_CARPETA/ejemplo.csv")
e2e_arranca
e2e_espera_ventana "ejemplo.csv"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "la ventana del inventario no terminó"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "el inventario instalado terminó con $E2E_ESTADO"
E2E_ARGUMENTOS=()

# Uninstalls from elsewhere, with nothing of this session's environment: what remains is the
# user's files, the settings file with the values saved above.
RESTOS=$'./lib/emisiones/bitades.log\n./lib/emisiones/dat'
desinstalado() {
    local restos
    restos=$(cd "$PREFIJO" && find . -type f | LC_ALL=C sort)
    [ "$restos" = "$RESTOS" ] || e2e_falla "$1 dejó: $restos"
    [ "$(cat "$DAT")" = $'guardado por el usuario\r' ] || e2e_falla "$1 tocó dat"
    [ "$(cat "$PROGRAMA/bitades.log")" = $'una falla\r' ] || e2e_falla "$1 tocó el registro"
}
(cd "$E2E_CARPETA" && env -i PATH="$PATH" HOME="$E2E_CARPETA" \
    make -s -C "$FUENTE" uninstall PREFIX="$PREFIJO") >/dev/null || e2e_falla "make uninstall"
desinstalado "make uninstall"

# Again with the script alone, as a user without the sources runs it.
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "tercera instalación"
(cd / && env -i PATH="$PATH" "$PROGRAMA/desinstala") >/dev/null || e2e_falla "desinstala"
desinstalado "desinstala"
echo "instalado, arrancado desde $ORDEN y desinstalado"
