"""What a screen reader is told by the program: its accessibility tree, read over AT-SPI.

Prints one line per object of the application named by the argument, depth first, as
"mostrado<TAB>rol<TAB>nombre<TAB>descripción", where mostrado is 1 for an object on screen
(showing) and 0 for one that is not. Exit status 1 when the application is not registered.
"""

import sys

import pyatspi


def recorre(objeto, lineas):
    mostrado = objeto.getState().contains(pyatspi.STATE_SHOWING)
    lineas.append("\t".join(["1" if mostrado else "0", objeto.getRoleName(), objeto.name,
                             objeto.description]))
    for indice in range(objeto.childCount):
        hijo = objeto.getChildAtIndex(indice)
        if hijo is not None:
            recorre(hijo, lineas)


def main():
    nombre = sys.argv[1]
    escritorio = pyatspi.Registry.getDesktop(0)
    for aplicacion in escritorio:
        if aplicacion is not None and aplicacion.name == nombre:
            lineas = []
            for indice in range(aplicacion.childCount):
                recorre(aplicacion.getChildAtIndex(indice), lineas)
            print("\n".join(lineas))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
