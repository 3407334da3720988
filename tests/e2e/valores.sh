#!/usr/bin/env bash
# The initial-values dialog driven like a person from the real program: "Opciones avanzadas"
# opens it over the hidden wizard, a Celsius temperature typed in becomes kelvin, the save image
# rewrites "dat", and the return image brings the wizard back.
#
#   valores.sh EXE DAT [CAPTURA]   CAPTURA: where to leave a screenshot of the dialog

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop import convert xsel

EXE=$1
DAT=$2
CAPTURA=${3:-}
MENU_TITULO="Conversión de Unidades de Concentracion a masa."

sin_restos() {
    [ ! -e "$E2E_PROGRAMA/dattemp.tmp" ] && [ ! -e "$E2E_PROGRAMA/dat.die" ]
}
color_es() {
    [ "$(e2e_color "$1" "$2")" = "$3" ]
}

e2e_inicia_x
e2e_programa_nuevo "$EXE" "$DAT"
e2e_arranca
e2e_espera_ventana "$MENU_TITULO"
MENU=$E2E_VENTANA

e2e_abre_valores
DIALOGO=$E2E_VENTANA
e2e_hasta sh -c "! xwininfo -id $MENU | grep -q IsViewable" || e2e_falla "el asistente sigue a la vista"

# The layout as drawn: client size, white boxes, the value colour, the background picture.
e2e_cliente "$DIALOGO"
[ "$E2E_ANCHO" = 393 ] && [ "$E2E_ALTO" = 239 ] || e2e_falla "área cliente ${E2E_ANCHO}x$E2E_ALTO"
# The dialog takes its place and its background's size once the window manager has framed it,
# and paints in its own time: the look is read once it is in place and painted.
e2e_hasta e2e_centrado "$DIALOGO" || e2e_falla "el diálogo no quedó en su sitio"
e2e_hasta color_es 600 2300 FFFFFF || e2e_falla "el campo kelvin no es blanco"
e2e_hasta color_es 4600 2300 FFFFFF || e2e_falla "el campo Celsius no es blanco"
fondo=$(e2e_color 5850 30)
[ "$fondo" != FFFFFF ] || e2e_falla "no se ve el fondo arriba a la derecha"
e2e_hasta e2e_con_foco "$DIALOGO" || e2e_falla "el diálogo no tiene el foco"

if [ -n "$CAPTURA" ]; then
    sleep 0.2
    e2e_captura "$CAPTURA" "$DIALOGO"
fi

# The field that has the focus shows its text selected, for other programs too: R on opening,
# the kelvin field after a click in it, the pressure after Tab. The Celsius field, next in the
# tab order, selects nothing, so a 9 typed there goes after the 25 (259 °C, 532.15 K); Esc
# there leaves the dialog open.
e2e_hasta e2e_seleccion_es 0.08205746 || e2e_falla "R no quedó seleccionado al abrir"
e2e_clic $((120 + 1300)) $((2160 + 140))
e2e_hasta e2e_seleccion_es 298.15 || e2e_falla "el clic no seleccionó el campo kelvin"
e2e_tecla Tab
e2e_hasta e2e_seleccion_es 1 || e2e_falla "Tab no llevó a la presión"
e2e_tecla Tab 9 Escape
sleep 0.2
e2e_visible "$DIALOGO" || e2e_falla "Esc en el campo Celsius cerró el diálogo"
# Not where the mouse already is: xdotool would wait for a move that never comes.
e2e_clic $((120 + 1000)) $((2160 + 140))
e2e_hasta e2e_seleccion_es 532.15 || e2e_falla "el campo Celsius seleccionó su texto al entrar"

# 30 °C typed over the Celsius field: the kelvin field becomes 303.15.
e2e_clic $((3360 + 700)) $((2160 + 140))
e2e_tecla ctrl+a BackSpace
e2e_escribe 30
# The save image.
e2e_clic $((4080 + 367)) $((2760 + 367))

esperado="$E2E_CARPETA/esperado"
sed 's/^temperatura=298\.15\r$/temperatura=303.15\r/' "$DAT" >"$esperado"
e2e_hasta cmp -s "$esperado" "$E2E_PROGRAMA/dat" || {
    od -c "$E2E_PROGRAMA/dat" | head -20 >&2
    e2e_falla "dat no quedó como se esperaba"
}
# The new file is in place before the save takes away its working files.
e2e_hasta sin_restos || e2e_falla "quedaron archivos del guardado"
e2e_visible "$DIALOGO" || e2e_falla "el diálogo se cerró al guardar"

# The return image: the dialog goes, the wizard comes back.
e2e_clic $((5040 + 367)) $((2760 + 367))
e2e_hasta e2e_visible "$MENU" || e2e_falla "el asistente no volvió"
e2e_hasta sh -c "! xdotool search --onlyvisible --name 'Valores iniciales' | grep -q ." ||
    e2e_falla "el diálogo sigue a la vista"

# Opened again, it shows what was saved; Alt+F4 closes it like the return image.
e2e_espera_ventana "$MENU_TITULO"
e2e_abre_valores
e2e_hasta color_es 5850 30 "$fondo" || e2e_falla "el fondo cambió al reabrir"
e2e_cierra "$E2E_VENTANA"
e2e_hasta e2e_visible "$MENU" || e2e_falla "el asistente no volvió tras Alt+F4"
kill -0 "$E2E_PID" 2>/dev/null || e2e_falla "el programa terminó al cerrar el diálogo"
cmp -s "$esperado" "$E2E_PROGRAMA/dat" || e2e_falla "cerrar cambió dat"
echo "valores: bien"
