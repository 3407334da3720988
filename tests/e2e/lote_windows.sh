#!/usr/bin/env bash
# The Windows batch program as its users get it, under Wine without a display: the installer
# installs silently into a fresh Wine prefix, into "C:\José\Año\Emisiones"; the installed
# emisiones-lote.exe, given the sample of the guide under "C:\José\Año\datos" by its Windows
# name, writes exactly the bytes the Linux program writes (to a file there and to its standard
# output), and a workbook there that openpyxl reads back with the same numbers; the sample as
# .xlsx and .ods there gives the same report. Then the same digits on both systems: 120,000 rows
# of random diameters, concentrations and conditions on both routes, computed by the installed
# program and by the Linux one, compared byte for byte. Its Spanish messages show as such in a
# console (a terminal, which Wine makes one) and stay UTF-8 when redirected.
#
#   lote_windows.sh BUILD_FOLDER [LINUX_PROGRAM]
#       BUILD_FOLDER: the folder of `make windows`, with the installer in it
#       LINUX_PROGRAM: the Linux emisiones-lote (default: build/bin/emisiones-lote)

source "$(dirname "$0")/comun.sh"

e2e_wine
e2e_necesita script
# Debian's Python, which has python3-openpyxl, before any other on the PATH.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
"$PYTHON" -c 'import openpyxl' 2>/dev/null || { echo "falta python3-openpyxl" >&2; exit 77; }

e2e_instalador "${1:-}"
ESPERADO="$FUENTE/tests/lote/datos/ejemplo.esperado.csv"
LINUX=$(readlink -f "${2:-$FUENTE/build/bin/emisiones-lote}")
[ -x "$LINUX" ] || e2e_falla "no está el emisiones-lote de Linux ($LINUX): make build"

# The arguments reach Wine as UTF-8 and Windows programs as UTF-16.
export LC_ALL=C.UTF-8
export DISPLAY=

"$WINE" wineboot -i </dev/null >>"$E2E_CARPETA/wine.log" 2>&1 || e2e_falla "wineboot falló"
"$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
    </dev/null >>"$E2E_CARPETA/wine.log" 2>&1
"$SERVIDOR" -w
"$SERVIDOR" -p60 </dev/null >/dev/null 2>&1

"$WINE" "$INSTALADOR" /S '/D=C:\José\Año\Emisiones' </dev/null >>"$E2E_CARPETA/wine.log" 2>&1 ||
    e2e_falla "el instalador falló"
CARPETA="$WINEPREFIX/drive_c/José/Año/Emisiones"
[ -f "$CARPETA/emisiones-lote.exe" ] ||
    e2e_falla "no se instaló emisiones-lote.exe junto al asistente"
[ -f "$CARPETA/licencias/lote/libxlsxwriter-copyright.txt" ] ||
    e2e_falla "faltan los avisos de las bibliotecas de emisiones-lote"
if find "$WINEPREFIX/drive_c" -name '*.lnk' -path '*Start Menu*' | grep -qi lote; then
    e2e_falla "emisiones-lote tiene una entrada en el menú"
fi
DATOS="$WINEPREFIX/drive_c/José/Año/datos"
mkdir -p "$DATOS"
cp "$FUENTE/docs/ejemplo.csv" "$DATOS/ejemplo.csv"

lote() {
    "$WINE" 'C:\José\Año\Emisiones\emisiones-lote.exe' "$@" 2>>"$E2E_CARPETA/errores.txt"
}
lote --version </dev/null | tr -d '\r' | grep -qx 'emisiones-lote [0-9.]*' || e2e_falla "--version"

lote 'C:\José\Año\datos\ejemplo.csv' -o 'C:\José\Año\datos\informe.csv' </dev/null
estado=$?
[ "$estado" = 0 ] || e2e_falla "la muestra terminó con $estado: $(cat "$E2E_CARPETA/errores.txt")"
cmp "$ESPERADO" "$DATOS/informe.csv" || e2e_falla "el informe no es el del programa de Linux"

lote 'C:\José\Año\datos\ejemplo.csv' </dev/null >"$E2E_CARPETA/salida.csv" ||
    e2e_falla "la muestra a la salida estándar falló"
cmp "$ESPERADO" "$E2E_CARPETA/salida.csv" ||
    e2e_falla "la salida estándar no es la del programa de Linux"

lote 'C:\José\Año\datos\ejemplo.csv' -o 'C:\José\Año\datos\informe.xlsx' </dev/null ||
    e2e_falla "la hoja de cálculo falló: $(cat "$E2E_CARPETA/errores.txt")"
[ "$(ls "$DATOS")" = "$(printf '%s\n' ejemplo.csv informe.csv informe.xlsx)" ] ||
    e2e_falla "archivos en la carpeta de datos: $(ls "$DATOS" | tr '\n' ' ')"
"$PYTHON" - "$DATOS/informe.xlsx" "$ESPERADO" <<'PY' || e2e_falla "la hoja no da los números del CSV"
import csv, sys
import openpyxl

libro = openpyxl.load_workbook(sys.argv[1])
hoja = [list(f) for f in libro["Resultados"].iter_rows(values_only=True)]
with open(sys.argv[2], encoding="utf-8-sig", newline="") as f:
    filas = list(csv.reader(f, delimiter=";"))
assert len(hoja) == len(filas), (len(hoja), len(filas))
numeros = 0
for fila_csv, fila_hoja in zip(filas[1:], hoja[1:]):
    for texto, celda in zip(fila_csv, fila_hoja):
        if isinstance(celda, (int, float)):
            assert format(celda, ".15G") == texto.replace(",", "."), (celda, texto)
            numeros += 1
        else:
            assert (celda or "") == texto, (celda, texto)
assert numeros >= 50, numeros
print(f"lote_windows: {numeros} números de la hoja iguales a los del CSV")
PY
# Workbooks by their Windows names, in a folder whose name is not ASCII (opened by its wide name):
# the same report as the sample's CSV.
for libro in inventario.xlsx inventario.ods; do
    cp "$FUENTE/tests/lote/datos/$libro" "$DATOS/$libro"
    lote "C:\\José\\Año\\datos\\$libro" -o 'C:\José\Año\datos\de_libro.csv' </dev/null ||
        e2e_falla "$libro falló: $(cat "$E2E_CARPETA/errores.txt")"
    cmp "$ESPERADO" "$DATOS/de_libro.csv" || e2e_falla "el informe de $libro no es el de la muestra"
done
# The same digits: every power in the formulas is correctly rounded on both systems.
"$PYTHON" - "$DATOS/azar.csv" <<'PY' || e2e_falla "no se pudo generar la entrada al azar"
import random, sys
azar = random.Random(20240518)
def coma(x, cifras):
    return f"{x:.{cifras}f}".replace(".", ",")
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    f.write("fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura;presion\r\n")
    for i in range(120000):
        ppm = i % 2 == 0
        gas = azar.choice(["SO2", "NOx", "CO", "CO2", coma(azar.uniform(2, 300), 3)]) if ppm else ""
        propias = i % 3 == 0
        f.write(";".join([
            f"f{i}", "ppm" if ppm else "mg/m3", coma(azar.uniform(0.1, 5000), azar.randint(0, 6)),
            gas, coma(azar.uniform(0.5, 40), azar.randint(0, 4)),
            coma(azar.uniform(0.05, 12), azar.randint(1, 6)), str(azar.randint(1, 8784)),
            coma(azar.uniform(250, 900), 2) if propias else "",
            coma(azar.uniform(0.6, 1.4), 3) if propias else ""]) + "\r\n")
PY
"$LINUX" "$DATOS/azar.csv" --dat "$FUENTE/dat" -q >"$E2E_CARPETA/azar-linux.csv" ||
    e2e_falla "el programa de Linux falló con la entrada al azar"
lote 'C:\José\Año\datos\azar.csv' -q </dev/null >"$E2E_CARPETA/azar-windows.csv" ||
    e2e_falla "el programa de Windows falló con la entrada al azar: $(cat "$E2E_CARPETA/errores.txt")"
cmp "$E2E_CARPETA/azar-linux.csv" "$E2E_CARPETA/azar-windows.csv" ||
    e2e_falla "120 000 filas al azar: las cifras de Windows no son las de Linux"
echo "lote_windows: 120 000 filas al azar, los mismos bytes en Linux y en Windows"
# A message about a file that is not there, to a console and to a pipe.
mensaje="no se puede leer «C:\José\Año\datos\falta.csv»"
consola=$(script -qefc "'$WINE' 'C:\José\Año\Emisiones\emisiones-lote.exe' 'C:\José\Año\datos\falta.csv'" \
    /dev/null </dev/null 2>>"$E2E_CARPETA/errores.txt")
grep -qF "$mensaje" <<<"$consola" || e2e_falla "el mensaje en la consola no se lee: $(od -c <<<"$consola" | head)"
tubo=$("$WINE" 'C:\José\Año\Emisiones\emisiones-lote.exe' 'C:\José\Año\datos\falta.csv' \
    2>&1 >/dev/null </dev/null | cat)
grep -qF "$mensaje" <<<"$tubo" || e2e_falla "el mensaje redirigido no es UTF-8: $(od -c <<<"$tubo" | head)"
echo "lote_windows: bien"
