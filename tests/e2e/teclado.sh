#!/bin/bash
# The keyboard alone, on the real program under a private X server: Alt+Right and Alt+Left walk
# the ppm route and back, Alt+O opens the initial-values window (centred by its own frame),
# Alt+G saves there and Alt+R returns; each shortcut acts only where its image is on screen.
#
#   teclado.sh EJECUTABLE DAT

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop import convert xclip

TITULO="Conversión de Unidades de Concentracion a masa."
DIALOGO_TITULO="Valores iniciales"
RESULTADO="390 1222"  # txtCantid(5), left of its right-aligned text

dialogo_a_la_vista() {
    xdotool search --onlyvisible --name "$DIALOGO_TITULO" 2>/dev/null | grep -q .
}
# The text of the box that has the focus, selected whole, as another program reads it.
seleccionado() {
    e2e_tecla ctrl+a
    xclip -o -selection primary 2>/dev/null
}
# The result box red: the mass was calculated.
resultado_rojo() {
    [ "$(e2e_color $RESULTADO)" = AB212F ]
}
# The clipboard holds the text, as another program reads it.
copiado() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
espera_seleccion() {
    local esperado=$1 mensaje=$2 fin=$((SECONDS + E2E_TIEMPO))
    until [ "$(seleccionado)" = "$esperado" ]; do
        ((SECONDS < fin)) || e2e_falla "$mensaje: «$(seleccionado)»"
    done
}

e2e_inicia_x
e2e_programa_nuevo "$1" "$2"
DAT=$2
e2e_arranca
e2e_espera_ventana "$TITULO"
MENU=$E2E_VENTANA

# Step 0 has no Back: Alt+Left does nothing there.
e2e_tecla alt+Left
e2e_tecla alt+Right
e2e_escribe 100
espera_seleccion 100 "Alt+Derecha no llevó al paso 1"
# Alt+O belongs to step 0: on step 1 it opens nothing.
e2e_tecla alt+o
sleep 0.3
dialogo_a_la_vista && e2e_falla "Alt+O abrió el diálogo fuera del paso 0"
e2e_tecla Tab Down
e2e_tecla alt+Right
espera_seleccion 261.59358554305 "Alt+Derecha no convirtió la concentración"
e2e_tecla Tab
e2e_escribe 10
e2e_tecla Tab
e2e_escribe 1
e2e_tecla Tab
e2e_escribe 8760
e2e_tecla alt+Right
e2e_hasta resultado_rojo || e2e_falla "Alt+Derecha no calculó la masa"
e2e_tecla ctrl+a ctrl+c
e2e_hasta copiado 64792313.6813806 ||
    e2e_falla "resultado: «$(xclip -o -selection clipboard 2>/dev/null)»"

# Back, step by step, to step 0; the boxes keep their texts.
e2e_tecla alt+Left
espera_seleccion 261.59358554305 "Alt+Izquierda no volvió al paso 2"
e2e_tecla alt+Left
espera_seleccion 100 "Alt+Izquierda no volvió al paso 1"
e2e_tecla alt+Left alt+Left

# On step 0 again: Alt+O opens the dialog, centred on the screen by its own frame.
e2e_tecla alt+o
e2e_espera_ventana "$DIALOGO_TITULO"
DIALOGO=$E2E_VENTANA
e2e_hasta sh -c "! xwininfo -id $MENU | grep -q IsViewable" || e2e_falla "el asistente sigue a la vista"
pantalla=$(xwininfo -root | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w / 2, h / 2}')
# The window is mapped before it is moved to its place: wait for the place, busy machine or not.
e2e_hasta e2e_centrado "$DIALOGO" ||
    e2e_falla "diálogo centrado en $E2E_CENTRO_X,$E2E_CENTRO_Y; la pantalla en ${pantalla/ /,}"

# R has the focus; two Tabs reach the kelvin field. Alt+G saves, Alt+R returns.
e2e_tecla Tab Tab
e2e_escribe 303.15
e2e_tecla alt+g
esperado="$E2E_CARPETA/esperado"
sed 's/^temperatura=298\.15\r$/temperatura=303.15\r/' "$DAT" >"$esperado"
e2e_hasta cmp -s "$esperado" "$E2E_PROGRAMA/dat" || e2e_falla "Alt+G no guardó"
e2e_visible "$DIALOGO" || e2e_falla "el diálogo se cerró al guardar"
e2e_tecla alt+r
e2e_hasta e2e_visible "$MENU" || e2e_falla "Alt+R no trajo el asistente"
e2e_hasta sh -c "! xdotool search --onlyvisible --name '$DIALOGO_TITULO' | grep -q ." ||
    e2e_falla "el diálogo sigue a la vista"

# Forward to the last step and on, "Iniciar": step 0 again, where Alt+O opens the dialog.
e2e_espera_ventana "$TITULO"
e2e_tecla alt+Right
espera_seleccion 100 "Alt+Derecha no llevó al paso 1 tras el diálogo"
e2e_tecla alt+Right
espera_seleccion 257.278995644599 "la conversión no usó el volumen guardado"
e2e_tecla alt+Right alt+Right alt+o
e2e_espera_ventana "$DIALOGO_TITULO"
e2e_tecla alt+r
e2e_hasta e2e_visible "$MENU" || e2e_falla "Alt+R no trajo el asistente la segunda vez"

e2e_cierra "$MENU"
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"
echo "teclado: bien"
