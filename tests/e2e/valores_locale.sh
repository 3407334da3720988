#!/usr/bin/env bash
# The real program under a locale whose decimal mark is the comma (French, whose group mark is
# U+202F; Spanish, whose group mark is the point): the dialog opens with the values of "dat", a
# pressure typed with the comma and a Celsius temperature typed with the comma or with the point
# (a decimal point in every locale) are saved with the point, and the wizard takes a decimal
# typed with the point.
#
#   valores_locale.sh EXE DAT LOCALE [CELSIUS]   LOCALE: a comma locale, fr_FR.UTF-8 say;
#                                                CELSIUS: 25,5 (the default) or 25.5

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop xsel

EXE=$1
DAT=$2
LOCALE=$3
CELSIUS=${4:-25,5}
# Without the locale built into the system the program's old-style window name is not UTF-8:
# the wizard is found by the unaccented part of its title.
MENU_TITULO="de Unidades de Concentracion a masa"
SIGUIENTE="5587 2347"

e2e_inicia_x
e2e_programa_nuevo "$EXE" "$DAT"
# Qt takes the number format from these variables; the system need not have the locale built.
E2E_ANTES=("LC_ALL=$LOCALE" "LANG=$LOCALE")
e2e_arranca
e2e_espera_ventana "$MENU_TITULO"
MENU=$E2E_VENTANA

# "Opciones avanzadas" opens the dialog with R selected: the file's "0.08205746" is a number.
e2e_abre_valores
DIALOGO=$E2E_VENTANA
e2e_hasta e2e_seleccion_es 0.08205746 || e2e_falla "R no se abrió con el valor del archivo"

# The pressure, then 25.5 °C over the Celsius field; the save image.
e2e_clic $((120 + 1300)) $((2760 + 140))
e2e_hasta e2e_seleccion_es 1 || e2e_falla "la presión no se abrió con el valor del archivo"
e2e_escribe 0,5
e2e_clic $((3360 + 700)) $((2160 + 140))
e2e_tecla ctrl+a BackSpace
e2e_escribe "$CELSIUS"
e2e_clic $((120 + 1300)) $((2160 + 140))
e2e_hasta e2e_seleccion_es 298,65 || e2e_falla "el campo kelvin no muestra 298,65"
e2e_clic $((4080 + 367)) $((2760 + 367))

esperado="$E2E_CARPETA/esperado"
sed -e 's/^temperatura=298\.15\r$/temperatura=298.65\r/' -e 's/^presion=1\r$/presion=0.5\r/' \
    "$DAT" >"$esperado"
e2e_hasta cmp -s "$esperado" "$E2E_PROGRAMA/dat" || {
    od -c "$E2E_PROGRAMA/dat" | head -20 >&2
    e2e_falla "dat no quedó en su propia forma"
}

# Back in the wizard, the ppm step takes 2.5 as typed.
e2e_clic $((5040 + 367)) $((2760 + 367))
e2e_espera_ventana "$MENU_TITULO"
e2e_clic $SIGUIENTE
e2e_escribe 2.5
e2e_tecla ctrl+a
e2e_hasta e2e_seleccion_es 2.5 || e2e_falla "el asistente no tomó 2.5: «$(xsel --primary --output)»"

e2e_cierra "$MENU"
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
echo "valores bajo $LOCALE con $CELSIUS °C: bien"
