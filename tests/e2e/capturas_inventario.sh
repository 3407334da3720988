#!/bin/bash
# The picture of the inventory window in the guide, docs/inventario.png, taken from the real
# program under a private X server, as a user in a Spanish region sees it: the guide's sample
# opened from the command line, one row's velocity typed as a word, so that the picture shows a
# row's error beside the computed rows, and the totals beneath.
#
#   tests/e2e/capturas_inventario.sh [EJECUTABLE] [CARPETA]

raiz=$(cd "$(dirname "$0")/../.." && pwd)
source "$raiz/tests/e2e/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1
E2E_PANTALLA=2000x1000x24
ejecutable=${1:-$raiz/build/bin/emisiones}
destino=${2:-$raiz/docs}
mkdir -p "$destino"
E2E_ANTES=(env LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8)

e2e_inicia_x
e2e_programa_nuevo "$ejecutable" "$raiz/dat"
cp "$raiz/docs/ejemplo.csv" "$E2E_CARPETA/ejemplo.csv"
E2E_ARGUMENTOS=("$E2E_CARPETA/ejemplo.csv")
e2e_arranca
e2e_espera_ventana "ejemplo.csv"
xdotool windowsize --sync "$E2E_VENTANA" 1980 640
xdotool windowmove --sync "$E2E_VENTANA" 10 10
# The last row's velocity, a word: its error shows.
e2e_tecla ctrl+End Home Right Right Right Right
e2e_escribe diez
e2e_tecla Return Home
e2e_captura "$destino/inventario.png"
echo "captura en $destino/inventario.png"
