#!/bin/bash
# The ppm route as a person takes it, on the real program under a private X server: the window
# opens at its size, the mouse and the keyboard walk 100 ppm of SO2 through the duct step, the
# result box turns red, and closing the window ends the program with status 0. Then the same
# program without its settings file still opens on its first step.
#
#   prueba_ruta_ppm.sh EJECUTABLE DAT

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop import convert xclip

TITULO="Conversión de Unidades de Concentracion a masa."
# Twips of the client area: the frames sit at 120, 120 and the controls inside them.
SIGUIENTE="5587 2347"        # imgSiguiente(i), its middle
FLECHA_GAS="4785 1477"       # Combo1's drop-down arrow
RESULTADO="390 1222"         # txtCantid(5), left of its right-aligned text
MARCO="200 200"              # the frame's own colour, above the step's title

# The program paints and answers the keyboard in its own time: each look is waited for.
color_es() {
    [ "$(e2e_color "$1" "$2")" = "$3" ]
}
ventanas_del_programa() {
    [ "$(xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null | wc -l)" = "$1" ]
}
seleccion() {
    [ "$(xclip -o -selection "$1" 2>/dev/null)" = "$2" ]
}

e2e_inicia_x
e2e_programa_nuevo "$1" "$2"
e2e_arranca
e2e_espera_ventana "$TITULO"

e2e_exterior
[ "${E2E_EXT_ANCHO}x${E2E_EXT_ALTO}" = 445x229 ] ||
    e2e_falla "tamaño exterior ${E2E_EXT_ANCHO}x${E2E_EXT_ALTO}"
e2e_hasta color_es $MARCO AF41AC || e2e_falla "el paso 0 no se ve"

e2e_clic $SIGUIENTE
e2e_escribe 100
e2e_tecla Return
# The list opens in a window of its own: the keys are for it once it is on screen, and the next
# Return for the gas box once it has gone.
e2e_clic $FLECHA_GAS
e2e_hasta ventanas_del_programa 2 || e2e_falla "no se abrió la lista de gases"
e2e_tecla Down Return
e2e_hasta ventanas_del_programa 1 || e2e_falla "no se cerró la lista de gases"
# Enter in the gas box leaves the ppm step, with the focus on the converted concentration,
# which another program can read once selected.
e2e_tecla Return
e2e_tecla ctrl+a
e2e_hasta seleccion primary 261.59358554305 ||
    e2e_falla "concentración seleccionada: «$(xclip -o -selection primary 2>/dev/null)»"
e2e_datos_ducto 10 1 8760
e2e_clic $SIGUIENTE

e2e_hasta color_es $RESULTADO AB212F ||
    e2e_falla "el resultado no está en rojo: $(e2e_color $RESULTADO)"
# The keyboard is on the result now, not on the hidden hours box: copy takes the result.
e2e_tecla ctrl+a ctrl+c
e2e_hasta seleccion clipboard 64792313.6813806 ||
    e2e_falla "resultado copiado: «$(xclip -o -selection clipboard 2>/dev/null)»"

e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"

rm -f "$E2E_PROGRAMA/dat"
e2e_arranca
e2e_espera_ventana "$TITULO"
e2e_hasta color_es $MARCO AF41AC || e2e_falla "sin ajustes no se ve el paso 0"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "sin ajustes el programa no terminó"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "sin ajustes, estado de salida $E2E_ESTADO"
echo "ruta ppm: bien"
