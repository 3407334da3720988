#!/usr/bin/env bash
# The Windows inventory window as its users get it, under Wine on a private X server with
# openbox: the installer installs silently into "C:\José\Año\Emisiones" with the Start-menu entry
# "Emisiones — Inventario"; the installed emisiones.exe, given --inventario and the guide's
# sample by its Windows name (as the entry gives a file dropped on it), shows the sample's rows
# computed (an edit recomputes its row, and undoing it gives the figure back); Guardar writes the
# document over the sample as exactly the bytes the Linux batch program writes for it; the
# program closes with status 0, and the uninstaller removes the entry and the window's file.
#
#   inventario_windows.sh BUILD_FOLDER      (the folder of `make windows`, with the installer)

source "$(dirname "$0")/comun.sh"

e2e_necesita Xvfb openbox xdotool xwininfo xprop xclip
e2e_wine

e2e_instalador "${1:-}"
ESPERADO="$FUENTE/tests/lote/datos/ejemplo.esperado.csv"
E2E_TIEMPO=120
# The arguments reach Wine as UTF-8 and Windows programs as UTF-16.
export LC_ALL=C.UTF-8

e2e_inicia_x
e2e_wine_arranca

e2e_wine_espera "$INSTALADOR" /S '/D=C:\José\Año\Emisiones' || e2e_falla "el instalador falló"
CARPETA="$WINEPREFIX/drive_c/José/Año/Emisiones"
[ -f "$CARPETA/emisiones.exe" ] || e2e_falla "no se instaló en C:\\José\\Año\\Emisiones"
ENTRADA=$(find "$WINEPREFIX/drive_c/users" -name 'Emisiones — Inventario.lnk' -path '*Start Menu*' |
    head -n1)
[ -n "$ENTRADA" ] || e2e_falla "no hay entrada «Emisiones — Inventario» en el menú Inicio"
tr -d '\000' <"$ENTRADA" | grep -qa -- '--inventario' || e2e_falla "la entrada del menú no da --inventario"
DATOS="$WINEPREFIX/drive_c/José/Año/datos"
mkdir -p "$DATOS"
cp "$FUENTE/docs/ejemplo.csv" "$DATOS/ejemplo.csv"

portapapeles_es() {
    [ "$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')" = "$1" ]
}
# Copies the table's current cell and waits until another program reads the text.
copia_y_espera() {
    e2e_tecla ctrl+c
    e2e_hasta portapapeles_es "$1" ||
        e2e_falla "se esperaba «$1» y se copió «$(xclip -o -selection clipboard 2>/dev/null)»"
}
titulo_es() {
    [ "$(xdotool getwindowname "$E2E_VENTANA" 2>/dev/null)" = "$1" ]
}

E2E_PROGRAMA=$CARPETA
E2E_EJECUTABLE="$CARPETA/emisiones.exe"
E2E_ANTES=("$WINE")
E2E_ARGUMENTOS=(--inventario 'C:\José\Año\datos\ejemplo.csv')
e2e_arranca
e2e_espera_ventana "ejemplo.csv"
xdotool windowactivate --sync "$E2E_VENTANA" >/dev/null 2>&1
e2e_hasta sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $E2E_VENTANA ]" ||
    e2e_falla "la ventana no quedó activa"

# The first row's mass in kg/año, shown in this region's decimal mark; its hours halved, then
# the edit undone.
e2e_tecla End Left Left Left
copia_y_espera "64792.3136813806"
e2e_tecla Home Right Right Right Right Right Right
e2e_escribe 4380
e2e_tecla Return Up End Left Left Left
copia_y_espera "32396.1568406903"
e2e_tecla ctrl+z
copia_y_espera "64792.3136813806"

# Guardar writes the CSV it was opened from, in its own form: the batch program's report.
e2e_tecla ctrl+s
e2e_hasta cmp -s "$ESPERADO" "$DATOS/ejemplo.csv" || {
    diff "$ESPERADO" "$DATOS/ejemplo.csv" >&2
    e2e_falla "lo guardado no es el informe del programa de lote"
}
e2e_hasta titulo_es "Inventario de emisiones — ejemplo.csv" || e2e_falla "el título tras guardar"
[ -f "$CARPETA/ultima_carpeta.txt" ] || e2e_falla "no se recordó la carpeta"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"

# The silent uninstaller runs from a copy of itself and returns at once: wait for its work.
e2e_wine_espera "$CARPETA/desinstalar.exe" /S || e2e_falla "el desinstalador falló"
e2e_hasta sh -c "[ ! -e '$CARPETA/emisiones.exe' ] && [ ! -e '$ENTRADA' ]" ||
    e2e_falla "el desinstalador dejó el programa o la entrada del inventario"
[ ! -e "$CARPETA/ultima_carpeta.txt" ] || e2e_falla "el desinstalador dejó ultima_carpeta.txt"
echo "inventario_windows: bien"
