#!/usr/bin/env python3
"""Writes the workbooks of the batch program's tests on workbooks as clerks leave them.

    libros_de_oficina.py SOURCE_DIR

Made with Debian's python3-openpyxl and python3-odf; each holds one inventory row whose
right figures are worked by hand in tests/lote/prueba_lote_archivos.cpp:

- ignorar.xlsx: a column "Caudal (m3/h)" that the user asks to copy (--ignorar-columna).
- o2_sin_referencia.xlsx: O2 columns and no reference column, for a run with --referencia.
- horas_como_texto.xlsx: the hours typed as the text "8.760" (Excel's green triangle), which
  reads as 8760 or as 8.76.
- porcentajes.xlsx and porcentajes.ods: moisture and O2 in cells formatted as percentages, which
  the sheet shows as 14 %, 8 % and 3 % and keeps as 0.14, 0.08 and 0.03.
- formula_sin_valor.xlsx: the stack's temperature as a formula that openpyxl saves without a
  computed value.
- hoja_oculta.xlsx: a hidden sheet of lists (a template's drop-down values) before the
  inventory, which is the first tab the clerk sees.
"""

import os
import sys

import openpyxl
from odf.opendocument import OpenDocumentSpreadsheet
from odf.table import Table, TableCell, TableRow
from odf.text import P

datos = os.path.join(sys.argv[1], "tests", "lote", "datos")

BASICAS = ["fuente", "ruta", "concentracion", "gas", "velocidad", "diametro", "horas"]
FILA = ["Caldera", "ppm", 100, "SO2", 10, 1, 8760]
REFERENCIA = ["temperatura", "presion", "referencia", "humedad", "base", "o2_medido",
              "o2_referencia"]


def xlsx(nombre, filas, formatos=()):
    libro = openpyxl.Workbook()
    hoja = libro.active
    for fila in filas:
        hoja.append(fila)
    for celda, formato in formatos:
        hoja[celda].number_format = formato
    libro.save(os.path.join(datos, nombre))


def ods_porcentajes():
    libro = OpenDocumentSpreadsheet()
    hoja = Table(name="Inventario")
    cabecera = TableRow()
    for nombre in BASICAS + REFERENCIA:
        celda = TableCell(valuetype="string")
        celda.addElement(P(text=nombre))
        cabecera.addElement(celda)
    hoja.addElement(cabecera)
    fila = TableRow()
    valores = FILA + [423.15, 0.95, "25c", 0.14, "seca", 0.08, 0.03]
    porcentajes = {10, 12, 13}
    for i, valor in enumerate(valores):
        if isinstance(valor, str):
            celda = TableCell(valuetype="string")
            celda.addElement(P(text=valor))
        elif i in porcentajes:
            celda = TableCell(valuetype="percentage", value=valor)
            celda.addElement(P(text=f"{valor * 100:.0f} %"))
        else:
            celda = TableCell(valuetype="float", value=valor)
            celda.addElement(P(text=str(valor).replace(".", ",")))
        fila.addElement(celda)
    hoja.addElement(fila)
    libro.spreadsheet.addElement(hoja)
    libro.save(os.path.join(datos, "porcentajes.ods"))


xlsx("ignorar.xlsx", [BASICAS + ["Caudal (m3/h)"], FILA + [28274]])
xlsx("o2_sin_referencia.xlsx",
     [BASICAS + ["temperatura", "presion", "o2_medido", "o2_referencia"],
      FILA + [423.15, 0.95, 8, 3]])
xlsx("horas_como_texto.xlsx", [BASICAS, FILA[:6] + ["8.760"]])
xlsx("porcentajes.xlsx",
     [BASICAS + REFERENCIA, FILA + [423.15, 0.95, "25c", 0.14, "seca", 0.08, 0.03]],
     [("K2", "0%"), ("M2", "0%"), ("N2", "0%")])
xlsx("formula_sin_valor.xlsx",
     [BASICAS + ["temperatura_c", "presion"], FILA + ["=100+50", 0.95]])
ods_porcentajes()

oculta = openpyxl.Workbook()
listas = oculta.active
listas.title = "Listas"
listas.append(["SO2"])
listas.append(["NOx"])
listas.sheet_state = "hidden"
inventario = oculta.create_sheet("Inventario")
inventario.append(BASICAS)
inventario.append(FILA)
oculta.active = 1
oculta.save(os.path.join(datos, "hoja_oculta.xlsx"))
