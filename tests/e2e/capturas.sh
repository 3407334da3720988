#!/bin/bash
# Pictures of the wizard's four steps, taken from the real program under a private X server:
# docs/paso0.png … docs/paso3.png, the ppm route with 100 ppm of SO2 and a stack of 1 m.
#
#   tests/e2e/capturas.sh [EJECUTABLE] [CARPETA]

raiz=$(cd "$(dirname "$0")/../.." && pwd)
source "$raiz/tests/e2e/comun.sh"
E2E_FOCO=1
ejecutable=${1:-$raiz/build/bin/emisiones}
destino=${2:-$raiz/docs}
mkdir -p "$destino"

e2e_inicia_x
e2e_programa_nuevo "$ejecutable" "$raiz/dat"
e2e_arranca
e2e_espera_ventana "Conversión de Unidades de Concentracion a masa."

e2e_captura "$destino/paso0.png"
e2e_clic 5587 2347
e2e_escribe 100
e2e_tecla Return Down
e2e_captura "$destino/paso1.png"
e2e_tecla Return Return
e2e_escribe 10
e2e_tecla Return
e2e_escribe 1
e2e_tecla Return
e2e_escribe 8760
e2e_captura "$destino/paso2.png"
e2e_tecla Return
e2e_captura "$destino/paso3.png"
e2e_cierra
e2e_espera_fin 5
echo "capturas en $destino"
