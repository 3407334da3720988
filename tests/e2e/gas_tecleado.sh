#!/bin/bash
# A gas's name typed in the gas box of the real program, under a private X server: "so2" typed
# from the keyboard completes to SO2, the gas of the list, and 100 ppm of it open the duct step
# with 261.59358554305 mg/m³ (a molecular weight of 2 would give 8.17479954822031).
#
#   gas_tecleado.sh EJECUTABLE DAT

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop import convert xsel

TITULO="Conversión de Unidades de Concentracion a masa."
SIGUIENTE="5587 2347"        # imgSiguiente(0), its middle
MARCO="200 200"              # the frame's own colour, above the step's title

color_es() {
    [ "$(e2e_color "$1" "$2")" = "$3" ]
}

e2e_inicia_x
e2e_programa_nuevo "$1" "$2"
e2e_arranca
e2e_espera_ventana "$TITULO"
e2e_hasta color_es $MARCO AF41AC || e2e_falla "el paso 0 no se ve"

# Step 1: the concentration, Enter to the gas box, the name in lower case.
e2e_clic $SIGUIENTE
e2e_escribe 100
e2e_tecla Return
e2e_escribe so2
e2e_tecla ctrl+a
e2e_hasta e2e_seleccion_es SO2 ||
    e2e_falla "gas tecleado: «$(xsel --primary --output 2>/dev/null)»"
# Enter leaves the step, with the focus on the converted concentration.
e2e_tecla Return
e2e_tecla ctrl+a
e2e_hasta e2e_seleccion_es 261.59358554305 ||
    e2e_falla "concentración: «$(xsel --primary --output 2>/dev/null)»"

e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"
echo "gas tecleado: bien"
