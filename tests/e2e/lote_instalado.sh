#!/usr/bin/env bash
# The batch program of a user install, run through its launcher on the PATH from another folder:
# it answers --version and --help, computes the sample of the guide as the tests expect, and
# reads the settings file of the install, the one the wizard saves.
#
#   lote_instalado.sh BUILD_DIR SOURCE_DIR

source "$(dirname "$0")/comun.sh"

CONSTRUCCION=$1
FUENTES=$2
PREFIJO="$E2E_CARPETA/prefijo"
cmake --install "$CONSTRUCCION" --prefix "$PREFIJO" >/dev/null || e2e_falla "cmake --install"

LOTE="$PREFIJO/bin/emisiones-lote"
[ -x "$LOTE" ] || e2e_falla "falta el lanzador $LOTE"
[ -x "$PREFIJO/lib/emisiones/emisiones-lote" ] || e2e_falla "el programa no está junto al asistente"
DAT="$PREFIJO/lib/emisiones/dat"
[ -f "$DAT" ] || e2e_falla "falta el archivo de ajustes"

"$LOTE" --version | grep -qx 'emisiones-lote [0-9.]*' || e2e_falla "--version"
"$LOTE" --help | grep -q '^Uso: emisiones-lote \[OPCIONES\] ENTRADA' || e2e_falla "--help"

cd "$E2E_CARPETA" || e2e_falla "cd"
"$LOTE" "$FUENTES/docs/ejemplo.csv" -o informe.csv
estado=$?
[ "$estado" = 0 ] || e2e_falla "la muestra terminó con $estado"
cmp -s informe.csv "$FUENTES/tests/lote/datos/ejemplo.esperado.csv" ||
    e2e_falla "el informe de la muestra no es el esperado"

# The install's "dat" at 0 °C: the rows without conditions of their own follow it.
sed -i 's/^temperatura=.*/temperatura=273.15\r/' "$DAT"
"$LOTE" "$FUENTES/docs/ejemplo.csv" -o frio.csv || e2e_falla "la muestra con dat a 0 °C"
grep -q '^Caldera 1;ppm;100;SO2;10;1;8760;;;;22,413995199;' frio.csv ||
    e2e_falla "no se leyó el dat instalado: $(sed -n 2p frio.csv)"

# A failed run leaves the report as it was.
printf 'ruta;concentracion\r\n' >mala.csv
"$LOTE" mala.csv -o informe.csv 2>/dev/null
[ $? = 2 ] || e2e_falla "una entrada sin columnas no terminó con 2"
cmp -s informe.csv "$FUENTES/tests/lote/datos/ejemplo.esperado.csv" || e2e_falla "el fallo tocó el informe"
echo "emisiones-lote instalado en $PREFIJO/bin"
