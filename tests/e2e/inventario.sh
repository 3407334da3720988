#!/usr/bin/env bash
# The inventory window in the real program under Xvfb with openbox, driven from the keyboard as a
# user in a Spanish region (decimal comma): the wizard alone loads nothing of it, Alt+I does; the
# guide's sample opened from the command line, a
# cell edited, a block pasted from the clipboard, the totals copied out of their pane, the
# document saved as XLSX and read back by openpyxl against the batch program's workbook of the
# same rows; the question on closing with unsaved edits (Cancelar keeps the window, Descartar
# closes it and leaves the file as saved); a save into a read-only folder said in the window and
# in the log, the document kept.
#
#   inventario.sh EXE DAT FUENTES

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1
e2e_necesita Xvfb openbox xdotool xwininfo xprop xclip

EXE=$1
DAT=$2
FUENTE=$(cd "$3" && pwd)
LOTE="$(dirname "$EXE")/emisiones-lote"
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import openpyxl' 2>/dev/null || { echo "falta python3-openpyxl" >&2; exit 77; }
[ -x "$LOTE" ] || e2e_falla "falta $LOTE"
# The region's format is Qt's reading of the environment; the C library need not have it.
E2E_ANTES=(env LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8)

e2e_inicia_x
e2e_programa_nuevo "$EXE" "$DAT"
DATOS="$E2E_CARPETA/datos"
mkdir -p "$DATOS"
cp "$FUENTE/docs/ejemplo.csv" "$DATOS/ejemplo.csv"

portapapeles_es() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# Copies what the focus is on and waits until another program reads the text.
copia_y_espera() {
    e2e_tecla ctrl+c
    e2e_hasta portapapeles_es "$1" ||
        e2e_falla "se esperaba «$1» y se copió «$(xclip -o -selection clipboard 2>/dev/null)»"
}
titulo() {
    xdotool getwindowname "$E2E_VENTANA" 2>/dev/null
}
titulo_es() {
    [ "$(titulo)" = "$1" ]
}

# The wizard started alone has loaded nothing of the inventory: not its module, not the
# spreadsheet library the batch engine writes with. Alt+I loads them and shows the window.
cargado() {
    grep -qE "$1" "/proc/$E2E_PID/maps"
}
e2e_arranca
e2e_espera_ventana "Unidades de Concentracion"
if cargado 'emisiones-inventario|libxlsxwriter'; then
    e2e_falla "el asistente solo ya cargó el inventario: $(grep -E 'inventario|xlsx' "/proc/$E2E_PID/maps" | head -3)"
fi
e2e_tecla alt+i
e2e_espera_ventana "Inventario de emisiones"
cargado 'emisiones-inventario' || e2e_falla "Alt+I no cargó el módulo del inventario"
# The wizard's source is a new row, an edit not saved: the close asks, and Descartar gives it up.
e2e_cierra
e2e_espera_ventana "^Inventario de emisiones$"
e2e_tecla alt+d
# The window manager need not give the wizard the keyboard back; the close activates it.
E2E_FOCO=0 e2e_espera_ventana "Unidades de Concentracion"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el asistente no terminó"

E2E_ARGUMENTOS=("$DATOS/ejemplo.csv")
e2e_arranca
e2e_espera_ventana "ejemplo.csv"
VENTANA=$E2E_VENTANA
e2e_hasta titulo_es "Inventario de emisiones — ejemplo.csv" || e2e_falla "título «$(titulo)»"

# The hours of the first row (Enter goes down a row, as in a spreadsheet; Up comes back), then
# its mass in kg/año (the third result from the end, before the error and the aviso).
e2e_tecla Right Right Right Right Right Right
e2e_escribe 4380
e2e_tecla Return Up End Left Left Left
copia_y_espera "32396,1568406903"
e2e_hasta titulo_es "Inventario de emisiones — ejemplo.csv*" || e2e_falla "sin la marca: «$(titulo)»"

# A block of two rows as a spreadsheet copies it, over the last row and one more.
printf 'Caldera 2\tppm\t50\tSO2\t10\t1\t8760\r\nSecadero 2\tmg/m3\t20,5\t\t8\t0,8\t4000\r\n' \
    >"$E2E_CARPETA/bloque.txt"
xclip -quiet -selection clipboard -i "$E2E_CARPETA/bloque.txt" >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_hasta portapapeles_es "$(cat "$E2E_CARPETA/bloque.txt")" || e2e_falla "portapapeles"
e2e_tecla ctrl+End Home ctrl+v

# The totals pane (Alt+T), copied whole.
e2e_tecla alt+t ctrl+a
copia_y_espera "$(printf '%s\n' \
    $'SO2\t2\t64792,3136813806\t64,7923136813806' \
    $'NOx\t1\t69854,2131877385\t69,8542131877385' \
    $'CO\t1\t58482,4122205201\t58,4824122205201' \
    $'CO2\t1\t14704,1493583022\t14,7041493583022' \
    $'(sin gas)\t2\t3242,726129664\t3,242726129664')"

# Saved as a workbook through the save dialog, the path typed in its name box.
INFORME="$DATOS/informe.xlsx"
e2e_tecla ctrl+shift+s
e2e_espera_ventana "Guardar el inventario"
e2e_escribe "$INFORME"
e2e_tecla Return
E2E_VENTANA=$VENTANA
e2e_hasta titulo_es "Inventario de emisiones — informe.xlsx" ||
    e2e_falla "tras guardar, el título es «$(titulo)»"
[ -f "$INFORME" ] || e2e_falla "no se guardó $INFORME"

# The same rows through the batch program, and both workbooks' results sheet compared.
cat >"$DATOS/mismas.csv" <<'FIN'
fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura;temperatura_c;presion
Caldera 1;ppm;100;SO2;10;1;4380;;;
Caldera 1;ppm;150;NOx;10;1;8760;;;
Horno de cal;ppm;250;CO;12,5;1,2;6000;423,15;;0,95
Horno de cal;ppm;40;CO2;12,5;1,2;6000;;150;0,95
Secadero;mg/m3;35,5;;8;0,8;4000;;;
Caldera 2;ppm;50;SO2;10;1;8760;;;
Secadero 2;mg/m3;20,5;;8;0,8;4000;;;
FIN
"$LOTE" "$DATOS/mismas.csv" --dat "$DAT" -q -o "$DATOS/lote.xlsx" || e2e_falla "emisiones-lote"
"$PYTHON" - "$INFORME" "$DATOS/lote.xlsx" <<'FIN' || e2e_falla "el libro de la ventana no es el del programa de lote"
import sys
import openpyxl
hojas = [list(openpyxl.load_workbook(r)["Resultados"].iter_rows(values_only=True)) for r in sys.argv[1:]]
if len(hojas[0]) != 8 or hojas[0] != hojas[1]:
    for a, b in zip(*hojas):
        if a != b:
            print("ventana:", a, "\nlote:   ", b, file=sys.stderr)
    sys.exit(1)
FIN
cp "$INFORME" "$E2E_CARPETA/guardado.xlsx"

# An edit, then the close: Cancelar keeps the window and the edit, Descartar closes it.
e2e_tecla alt+f ctrl+Home
e2e_escribe X
e2e_tecla Return
e2e_hasta titulo_es "Inventario de emisiones — informe.xlsx*" || e2e_falla "sin la marca tras editar"
e2e_cierra
e2e_espera_ventana "^Inventario de emisiones$"
e2e_tecla Escape
E2E_VENTANA=$VENTANA
e2e_hasta titulo_es "Inventario de emisiones — informe.xlsx*" || e2e_falla "Cancelar cerró la ventana"
e2e_cierra
e2e_espera_ventana "^Inventario de emisiones$"
# The program ends on this key: no waiting for it to be quiet.
xdotool key alt+d
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "Descartar no cerró el programa"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"
cmp -s "$INFORME" "$E2E_CARPETA/guardado.xlsx" || e2e_falla "Descartar cambió el archivo"

# A folder nobody may write in: the save says which file and why, and the document stays open
# with its edits.
SOLO_LECTURA="$E2E_CARPETA/solo-lectura"
mkdir -p "$SOLO_LECTURA"
if [ "$(id -u)" = 0 ]; then
    # The superuser writes anywhere a permission forbids: a file system mounted read-only.
    if ! mount -t tmpfs -o ro,size=64k tmpfs "$SOLO_LECTURA" 2>/dev/null; then
        echo "inventario: sin montar una carpeta de solo lectura, queda sin probar" >&2
        echo "inventario: bien"
        exit 0
    fi
    trap 'umount "$SOLO_LECTURA" 2>/dev/null; e2e_limpia' EXIT
    MOTIVO="el disco es de solo lectura"
else
    chmod a-w "$SOLO_LECTURA"
    MOTIVO="no hay permiso para escribir ahí"
fi
E2E_ARGUMENTOS=("$DATOS/ejemplo.csv")
e2e_arranca
e2e_espera_ventana "ejemplo.csv"
VENTANA=$E2E_VENTANA
e2e_escribe X
e2e_tecla Return ctrl+shift+s
e2e_espera_ventana "Guardar el inventario"
e2e_escribe "$SOLO_LECTURA/informe.csv"
e2e_tecla Return
e2e_espera_ventana "No se pudo guardar el inventario"
MENSAJE="Guarda_InventarioNo se puede escribir «$SOLO_LECTURA/informe.csv»: $MOTIVO"
registro() {
    iconv -f WINDOWS-1252 -t UTF-8 "$E2E_PROGRAMA/bitades.log" 2>/dev/null
}
e2e_hasta sh -c "iconv -f WINDOWS-1252 -t UTF-8 '$E2E_PROGRAMA/bitades.log' | grep -qF '$MENSAJE'" ||
    e2e_falla "el registro no dice «$MENSAJE»: $(registro)"
e2e_tecla Return
E2E_VENTANA=$VENTANA
e2e_hasta titulo_es "Inventario de emisiones — ejemplo.csv*" || e2e_falla "tras el fallo: «$(titulo)»"
[ -z "$(ls -A "$SOLO_LECTURA")" ] || e2e_falla "quedó algo en la carpeta de solo lectura"
e2e_cierra
e2e_espera_ventana "^Inventario de emisiones$"
# The program ends on this key: no waiting for it to be quiet.
xdotool key alt+d
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"
cmp -s "$FUENTE/docs/ejemplo.csv" "$DATOS/ejemplo.csv" || e2e_falla "el archivo abierto cambió"
echo "inventario: bien"
