#!/bin/bash
# Pictures of the wizard's four steps, taken from the real program under a private X server:
# docs/paso0.png … docs/paso3.png, the ppm route with 100 ppm of SO2 and a stack of 1 m.
#
#   tests/e2e/capturas.sh [EJECUTABLE] [CARPETA] [ESPERADAS FUZZ]
#
# With ESPERADAS, a folder with the pictures a step must show, each picture is taken again until
# it is that one within FUZZ, or the wait's bound passes: the program paints in its own time.

raiz=$(cd "$(dirname "$0")/../.." && pwd)
source "$raiz/tests/e2e/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1
ejecutable=${1:-$raiz/build/bin/emisiones}
destino=${2:-$raiz/docs}
esperadas=${3:-}
fuzz=${4:-0}
mkdir -p "$destino"

captura() {
    local tomada="$destino/$1.png"
    e2e_captura "$tomada"
    [ -n "$esperadas" ] || return 0
    local fin=$((SECONDS + E2E_TIEMPO))
    until [ "$(compare -metric AE -fuzz "$fuzz" "$tomada" "$esperadas/$1.png" null: 2>&1)" = 0 ]; do
        ((SECONDS < fin)) || return 0
        sleep 0.2
        e2e_captura "$tomada"
    done
}

e2e_inicia_x
e2e_programa_nuevo "$ejecutable" "$raiz/dat"
e2e_arranca
e2e_espera_ventana "Conversión de Unidades de Concentracion a masa."

captura paso0
e2e_clic 5587 2347
e2e_escribe 100
e2e_tecla Return Down
captura paso1
e2e_tecla Return
e2e_datos_ducto 10 1 8760
captura paso2
e2e_tecla Return
captura paso3
e2e_cierra
e2e_espera_fin 5
echo "capturas en $destino"
