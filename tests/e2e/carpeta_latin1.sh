#!/usr/bin/env bash
# A program folder whose name is not UTF-8 ("Año" in Latin-1 bytes), the programs started from
# another folder that has a "dat" of its own: the wizard's dialog opens with the "dat" beside the
# program, and emisiones-lote computes with it; neither reads, locks nor logs in the working
# folder.
#
#   carpeta_latin1.sh EXE EXE_LOTE DAT

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop xsel

EXE=$1
LOTE=$2
DAT=$3
MENU_TITULO="de Unidades de Concentracion a masa"

CARPETA="$E2E_CARPETA/A"$'\xf1'"o"
TRABAJO="$E2E_CARPETA/trabajo"
mkdir -p "$CARPETA" "$TRABAJO"
cp "$EXE" "$LOTE" "$CARPETA/" || e2e_falla "no se copiaron los programas"
sed 's/^temperatura=298\.15\r$/temperatura=300\r/' "$DAT" >"$CARPETA/dat"
sed 's/^temperatura=298\.15\r$/temperatura=250\r/' "$DAT" >"$TRABAJO/dat"
grep -q $'^temperatura=300\r$' "$CARPETA/dat" || e2e_falla "no se preparó el dat de la carpeta"

fuera_intacto() {
    cmp -s "$TRABAJO/dat" <(sed 's/^temperatura=298\.15\r$/temperatura=250\r/' "$DAT") &&
        [ "$(ls "$TRABAJO")" = dat ]
}

# The batch program: the volume of 300 K, from the "dat" beside it.
printf 'fuente;ruta;concentracion;gas;velocidad;diametro;horas\nC;ppm;100;SO2;10;1;8760\n' \
    >"$E2E_CARPETA/entrada.csv"
(cd "$TRABAJO" && "$CARPETA/$(basename "$LOTE")" "$E2E_CARPETA/entrada.csv" --decimal-salida . \
    >"$E2E_CARPETA/salida.csv" 2>"$E2E_CARPETA/errores.txt") ||
    e2e_falla "emisiones-lote falló: $(cat "$E2E_CARPETA/errores.txt")"
grep -q ';24.617238;' "$E2E_CARPETA/salida.csv" ||
    e2e_falla "emisiones-lote no usó el dat de su carpeta: $(cat "$E2E_CARPETA/salida.csv")"
fuera_intacto || e2e_falla "emisiones-lote tocó la carpeta de trabajo: $(ls "$TRABAJO")"

# The wizard, started from the working folder.
e2e_inicia_x
E2E_EJECUTABLE="$CARPETA/$(basename "$EXE")"
(cd "$TRABAJO" && exec env -u QT_QPA_PLATFORM "$E2E_EJECUTABLE") &
E2E_PID=$!
E2E_PIDS+=("$E2E_PID")
e2e_espera_ventana "$MENU_TITULO"
MENU=$E2E_VENTANA
e2e_abre_valores
e2e_clic $((120 + 1300)) $((2160 + 140))
e2e_hasta e2e_seleccion_es 300 || e2e_falla "el diálogo no abrió el dat de la carpeta del programa"
# A save, so that the lock and the companions are made: in the program's folder.
e2e_escribe 301
e2e_clic $((4080 + 367)) $((2760 + 367))
e2e_hasta grep -q $'^temperatura=301\r$' "$CARPETA/dat" || e2e_falla "no se guardó en la carpeta"
[ -f "$CARPETA/dat.lck" ] || e2e_falla "el cerrojo no está en la carpeta del programa"
fuera_intacto || e2e_falla "el programa tocó la carpeta de trabajo: $(ls "$TRABAJO")"

e2e_clic $((5040 + 367)) $((2760 + 367))
e2e_espera_ventana "$MENU_TITULO"
e2e_cierra "$MENU"
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
echo "carpeta en Latin-1: bien"
