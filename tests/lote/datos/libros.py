#!/usr/bin/env python3
"""Writes the workbook fixtures of the workbook reader's tests into tests/lote/datos/.

    libros.py SOURCE_DIR

- inventario.xlsx: docs/ejemplo.csv as a workbook written by openpyxl, every number a number
  cell ("12,5" becomes 12.5) and every empty field an absent cell.
- celdas.xlsx: openpyxl's cells of every kind, at known places (see CELDAS below): a title line
  and a blank row above a header, shared strings with accents and line breaks, integers and
  floats that need all 17 digits, tiny and huge numbers, booleans, a formula (openpyxl saves no
  value for it), gaps, a row far to the right and far down, three equal cells side by side, a
  merged cell and a comment.
- celdas.lo.xlsx: celdas.ods saved back as Office Open XML by LibreOffice, which writes its
  texts as shared strings.
- inventario.ods and celdas.ods: the same two workbooks saved as OpenDocument by LibreOffice
  (Debian's libreoffice-calc-nogui: `soffice --headless --convert-to ods`), which writes runs of
  equal or empty cells and rows with repeat counts, a merged cell's neighbours as covered cells,
  a comment as an annotation inside its cell and runs of spaces as <text:s/>. Made only when
  soffice is on the PATH; the committed files were made so, with LibreOffice 7.4.

The tests hold the records each fixture gives (prueba_hoja.cpp); change both together.
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.comments import Comment

fuentes = sys.argv[1]
datos = os.path.join(fuentes, "tests", "lote", "datos")


def numero(texto):
    """A field of the sample as the cell a clerk would type: a number when it is one."""
    if texto == "":
        return None
    try:
        return int(texto)
    except ValueError:
        pass
    try:
        return float(texto.replace(",", "."))
    except ValueError:
        return texto


def inventario():
    libro = openpyxl.Workbook()
    hoja = libro.active
    hoja.title = "Inventario"
    with open(os.path.join(fuentes, "docs", "ejemplo.csv"), encoding="utf-8") as archivo:
        for i, fila in enumerate(csv.reader(archivo, delimiter=";")):
            hoja.append(fila if i == 0 else [numero(campo) for campo in fila])
    libro.create_sheet("Otra").append(["no", "es", "la", "primera"])
    libro.save(os.path.join(datos, "inventario.xlsx"))


# (row, column, value) of celdas.xlsx; the rows the tests expect are written beside them.
CELDAS = [
    (1, 1, "Inventario de emisiones 2024"),
    (3, 1, "fuente"), (3, 2, "dato"), (3, 3, "otro"),
    (4, 1, "Caldera ñandú"), (4, 2, 12.5), (4, 3, 8760),
    (5, 1, "dos\nlíneas"), (5, 2, 0.1 + 0.2), (5, 3, -3.25),
    (6, 1, "diminuto"), (6, 2, 1.5e-7), (6, 3, 1.5e22),
    (7, 1, "verdad"), (7, 2, True), (7, 3, False),
    (8, 1, "hueco"), (8, 3, 1.234),
    (9, 1, "  dos  espacios"), (9, 2, "=1+1"),
    (12, 1, "lejos"), (12, 26, "Z"),
    (13, 1, "iguales"), (13, 2, 7), (13, 3, 7), (13, 4, 7),
    (15, 1, "unida"), (15, 4, "tras la unión"),
]


def celdas():
    libro = openpyxl.Workbook()
    hoja = libro.active
    hoja.title = "Celdas"
    for fila, columna, valor in CELDAS:
        hoja.cell(row=fila, column=columna, value=valor)
    hoja.merge_cells(start_row=15, start_column=1, end_row=15, end_column=3)
    hoja.cell(row=4, column=1).comment = Comment("nota que no es un dato", "prueba")
    libro.save(os.path.join(datos, "celdas.xlsx"))


def libreoffice(origen, formato, destino):
    soffice = shutil.which("soffice")
    if not soffice:
        print(f"soffice is missing: {destino} not made")
        return
    with tempfile.TemporaryDirectory() as carpeta:
        subprocess.run([soffice, f"-env:UserInstallation=file://{carpeta}/perfil", "--headless",
                        "--convert-to", formato, "--outdir", carpeta,
                        os.path.join(datos, origen)],
                       check=True, capture_output=True)
        hecho = os.path.splitext(origen)[0] + "." + formato.split(":")[0]
        shutil.move(os.path.join(carpeta, hecho), os.path.join(datos, destino))


inventario()
celdas()
libreoffice("inventario.xlsx", "ods", "inventario.ods")
libreoffice("celdas.xlsx", "ods", "celdas.ods")
libreoffice("celdas.ods", "xlsx:Calc MS Excel 2007 XML", "celdas.lo.xlsx")
