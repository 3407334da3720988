#!/usr/bin/env python3
"""The XLSX output of emisiones-lote read back with openpyxl: the sample of the guide as a
workbook holds, as numbers, the numbers of the CSV output (the same 15 significant digits), the
headers carry their units, and the second sheet records the settings values and the program.

    lee_xlsx.py EMISIONES_LOTE SOURCE_DIR [EMULATOR...]

(EMULATOR: the command that runs the program of a cross build, Wine's for Windows.)
"""

import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import openpyxl
except ImportError:
    print("openpyxl is missing (Debian: python3-openpyxl)")
    sys.exit(77)

lote, fuentes, emulador = sys.argv[1], sys.argv[2], sys.argv[3:]
muestra = os.path.join(fuentes, "docs", "ejemplo.csv")

UNIDADES = {
    "velocidad": "velocidad (m/s)",
    "diametro": "diametro (m)",
    "horas": "horas (h/año)",
    "temperatura": "temperatura (K)",
    "temperatura_c": "temperatura_c (°C)",
    "presion": "presion (atm)",
    "volumen_molar": "volumen_molar (L/mol)",
    "concentracion_mg_m3": "concentracion_mg_m3 (mg/m³)",
    "masa_g_año": "masa_g_año (g/año)",
    "masa_kg_año": "masa_kg_año (kg/año)",
    "masa_t_año": "masa_t_año (t/año)",
}
NUMERICAS = {"concentracion", "velocidad", "diametro", "horas", "temperatura",
             "temperatura_c", "presion", "volumen_molar", "concentracion_mg_m3",
             "masa_g_año", "masa_kg_año", "masa_t_año"}


def falla(mensaje):
    print("FALLA: " + mensaje)
    sys.exit(1)


with tempfile.TemporaryDirectory() as carpeta:
    dat = os.path.join(carpeta, "dat")
    shutil.copyfile(os.path.join(fuentes, "dat"), dat)
    libro_ruta = os.path.join(carpeta, "informe.xlsx")
    for argumentos in ([muestra, "-o", libro_ruta], [muestra]):
        corrida = subprocess.run([*emulador, lote, *argumentos, "--dat", dat], capture_output=True)
        if corrida.returncode != 0:
            falla(f"{argumentos}: estado {corrida.returncode}: {corrida.stderr!r}")
    filas = list(csv.reader(io.StringIO(corrida.stdout.decode("utf-8-sig")), delimiter=";"))
    if sorted(os.listdir(carpeta)) != ["dat", "informe.xlsx"]:
        falla(f"archivos junto al informe: {sorted(os.listdir(carpeta))}")

    libro = openpyxl.load_workbook(libro_ruta)
    if libro.sheetnames != ["Resultados", "Valores"]:
        falla(f"hojas: {libro.sheetnames}")
    hoja = [list(f) for f in libro["Resultados"].iter_rows(values_only=True)]
    cabecera = filas[0]
    if hoja[0] != [UNIDADES.get(n, n) for n in cabecera]:
        falla(f"cabecera: {hoja[0]}")
    if len(hoja) != len(filas):
        falla(f"{len(hoja)} filas en la hoja, {len(filas)} en el CSV")
    numeros = 0
    for fila_csv, fila_hoja in zip(filas[1:], hoja[1:]):
        for nombre, texto, celda in zip(cabecera, fila_csv, fila_hoja):
            if texto == "":
                if celda is not None:
                    falla(f"{nombre}: {celda!r} donde el CSV no tiene nada")
            elif nombre in NUMERICAS:
                if not isinstance(celda, (int, float)):
                    falla(f"{nombre}: {celda!r} no es un número")
                if format(celda, ".15G") != texto.replace(",", "."):
                    falla(f"{nombre}: {celda!r} en la hoja, {texto} en el CSV")
                numeros += 1
            elif str(celda) != texto:
                falla(f"{nombre}: {celda!r} en la hoja, {texto!r} en el CSV")
    if numeros < 50:
        falla(f"solo {numeros} números comparados")

    valores = {f[0]: f[1] for f in libro["Valores"].iter_rows(values_only=True)}
    esperados = {"R ((l · atm)/(K · mol))": 0.08205746, "moles": 1,
                 "temperatura (K)": 298.15, "presion (atm)": 1}
    for clave, valor in esperados.items():
        if valores.get(clave) != valor:
            falla(f"Valores: {clave} = {valores.get(clave)!r}")
    if not str(valores.get("programa", "")).startswith("emisiones-lote "):
        falla(f"Valores: programa = {valores.get('programa')!r}")
    if valores.get("archivo de ajustes") != dat:
        falla(f"Valores: archivo de ajustes = {valores.get('archivo de ajustes')!r}")

    # The title lines above the header go to the second sheet, each after "título".
    titulos = os.path.join(fuentes, "tests", "lote", "datos", "titulos.csv")
    con_titulos = os.path.join(carpeta, "titulos.xlsx")
    corrida = subprocess.run([*emulador, lote, titulos, "-o", con_titulos, "--dat", dat],
                             capture_output=True)
    if corrida.returncode != 0:
        falla(f"titulos.csv: estado {corrida.returncode}: {corrida.stderr!r}")
    libro = openpyxl.load_workbook(con_titulos)
    filas_titulo = [f[1:] for f in libro["Valores"].iter_rows(values_only=True)
                    if f[0] == "título"]
    if [[c for c in f if c is not None] for f in filas_titulo] != [
            ["Inventario de emisiones 2024"], ["Planta Norte; calderas y hornos"]]:
        falla(f"Valores: títulos = {filas_titulo!r}")
    if next(libro["Resultados"].iter_rows(values_only=True))[0] != "fuente":
        falla("Resultados: la cabecera no está en la primera fila")

    # Reference conditions for the whole inventory: the header's units name them, and the
    # second sheet records them after the settings values.
    entrada = os.path.join(carpeta, "referencia.csv")
    with open(os.path.join(fuentes, "docs", "referencia.csv"), encoding="utf-8") as f:
        lineas = f.read().splitlines()
    with open(entrada, "w", encoding="utf-8", newline="") as f:
        for linea in lineas:
            f.write(";".join(linea.split(";")[:9]) + "\r\n")
    libro_ruta = os.path.join(carpeta, "referencia.xlsx")
    corrida = subprocess.run([*emulador, lote, entrada, "-o", libro_ruta, "--dat", dat,
                              "--referencia", "0c"], capture_output=True)
    if corrida.returncode != 0:
        falla(f"referencia: estado {corrida.returncode}: {corrida.stderr!r}")
    libro = openpyxl.load_workbook(libro_ruta)
    cabecera = list(next(libro["Resultados"].iter_rows(values_only=True)))
    referencia = "0c: 273,15 K, 101,3 kPa, base seca"
    for nombre in (f"caudal_m3n_h (m³N/h; {referencia})",
                   f"concentracion_mg_m3n (mg/m³N; {referencia})", "caudal_m3_h (m³/h)"):
        if nombre not in cabecera:
            falla(f"referencia: falta {nombre!r} en {cabecera}")
    fila = list(libro["Resultados"].iter_rows(values_only=True))[1]
    if fila[cabecera.index(f"concentracion_mg_m3n (mg/m³N; {referencia})")] != 285.465436481343:
        falla(f"referencia: {fila}")
    valores = {f[0]: f[1] for f in libro["Valores"].iter_rows(values_only=True)}
    esperados = {"temperatura de referencia (K)": 273.15,
                 "presion de referencia (atm)": 101.3 / 101.325,
                 "base de referencia": "seca", "o2_aire (%)": 21,
                 "temperatura (K)": 298.15}
    for clave, valor in esperados.items():
        if valores.get(clave) != valor:
            falla(f"Valores con referencia: {clave} = {valores.get(clave)!r}")
    if not str(valores.get("referencia", "")).startswith(referencia + " (UE"):
        falla(f"Valores: referencia = {valores.get('referencia')!r}")
print(f"{numeros} números de la hoja iguales a los del CSV; la referencia en la hoja")
