#!/bin/bash
# The program as a screen reader reads it: its accessibility tree over AT-SPI, from the real
# program under a private X server and session bus. The steps are groups named after their
# titles, the boxes carry their units as descriptions, the covered, empty and decorative
# controls and the dialog's background are not in the tree at all, and the gas list's entries
# are on screen only while step 1 is. The inventory window, opened by Alt+I, announces its table,
# its totals and a row's error.
#
#   lector.sh EJECUTABLE DAT

source "$(dirname "$0")/comun.sh"
PYTHON=${EMISIONES_PYTHON:-/usr/bin/python3}
e2e_necesita Xvfb openbox xdotool xwininfo xprop dbus-daemon dbus-send
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "falta python3-pyatspi" >&2; exit 77; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "falta at-spi2-core" >&2; exit 77; }

E2E_FOCO=1

LECTOR="$(dirname "$0")/lector.py"
TITULO="Conversión de Unidades de Concentracion a masa."
ARBOL="$E2E_CARPETA/arbol"
ERRORES="$E2E_CARPETA/errores"

# The tree as it stands, in $ARBOL; what the reader said of its own failures, in $ERRORES.
lee_arbol() {
    "$PYTHON" "$LECTOR" emisiones >"$ARBOL" 2>>"$ERRORES"
}
# True when the tree holds a line that matches: shown (1) or not (0), role, name, description.
hay() {
    grep -qxF "$(printf '%s\t%s\t%s\t%s' "$1" "$2" "$3" "$4")" "$ARBOL"
}
# Waits until the tree holds the line.
espera() {
    local fin=$((SECONDS + E2E_TIEMPO))
    until lee_arbol && hay "$@"; do
        ((SECONDS < fin)) || {
            cat "$ARBOL" >&2
            tail -5 "$ERRORES" >&2
            e2e_falla "el lector no ve: $*"
        }
        sleep 0.2
    done
}
no_hay_nombre() {
    ! cut -f3 "$ARBOL" | grep -qxF "$1" || { cat "$ARBOL" >&2; e2e_falla "el lector ve «$1»"; }
}
gases_mostrados() {
    local gas n=0
    for gas in SO2 NOx CO CO2; do
        if hay 1 "list item" "$gas" ""; then n=$((n + 1)); fi
    done
    echo "$n"
}

e2e_inicia_x
# A session bus of this test's own, started with this display and runtime folder, so that the
# accessibility bus it starts serves this display alone (its address on the display's root
# window, where the program and the reader look first); then that accessibility bus, running
# before the program starts, as on a desktop with a reader.
dbus-daemon --session --nofork --print-address=1 >"$E2E_CARPETA/bus" 2>"$E2E_CARPETA/bus.log" &
E2E_PIDS+=($!)
e2e_hasta test -s "$E2E_CARPETA/bus" || e2e_falla "no arrancó el bus de la sesión"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_CARPETA/bus")
export DBUS_SESSION_BUS_ADDRESS
accesibilidad=$(dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus \
    org.a11y.Bus.GetAddress | sed -n 's/^ *string "\(.*\)"$/\1/p')
[ -n "$accesibilidad" ] || e2e_falla "no arrancó el bus de accesibilidad"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
e2e_programa_nuevo "$1" "$2"
e2e_arranca
e2e_espera_ventana "$TITULO"

# Step 0: a group named after its title; the covered brand label, the empty label below the
# window and the lines are not there at all, shown or not; no gas entry is on screen.
espera 1 panel "Seleccione la conversión que desea realizar" ""
hay 1 "push button" "Opciones avanzadas" "Opciones avanzadas (Alt+O)" ||
    e2e_falla "la imagen de opciones no dice su atajo"
no_hay_nombre VERDANIX
! grep -qP '^\d\t(label|filler)\t\t$' "$ARBOL" || { cat "$ARBOL" >&2; e2e_falla "el lector ve controles sin nombre"; }
[ "$(gases_mostrados)" = 0 ] || { cat "$ARBOL" >&2; e2e_falla "los gases se ofrecen en el paso 0"; }
hay 0 panel "Capture la concentración en Partes Por Millon en Volumen" "" ||
    e2e_falla "el paso 1 no lleva su título"

# Step 1: the boxes with their units; the gas entries are offered now.
xdotool key alt+Right
espera 1 panel "Capture la concentración en Partes Por Millon en Volumen" ""
hay 1 text "Concentración en ppm en volumen" ppmV || e2e_falla "la caja de ppm sin su unidad"
hay 1 "combo box" "Peso molecular o gas" g/mol || e2e_falla "el gas sin su unidad"
[ "$(gases_mostrados)" = 4 ] || { cat "$ARBOL" >&2; e2e_falla "los gases no se ofrecen en el paso 1"; }

# Step 2, through the ppm step: every box with its unit.
xdotool type 100
xdotool key Tab Down alt+Right
espera 1 panel "Capture los datos del ducto o chimenea que se solicitan" ""
hay 1 text "Concentración en miligramos/metro3" mg/m3 || e2e_falla "mg/m3 sin unidad"
hay 1 text "Velocidad del flujo en metro/segundo" m/s || e2e_falla "velocidad sin unidad"
hay 1 text "Diámetro de la chimenea en metros" m || e2e_falla "diámetro sin unidad"
hay 1 text "Tiempo de operación horas al año" "hr/año" || e2e_falla "horas sin unidad"
[ "$(gases_mostrados)" = 0 ] || e2e_falla "los gases se ofrecen en el paso 2"
! grep -qP '^\d\tfiller\t\t$' "$ARBOL" || e2e_falla "el lector ve las líneas del paso 2"

# Back on step 0, and the dialog: its fields named and described, no background picture.
xdotool key alt+Left alt+Left
espera 1 panel "Seleccione la conversión que desea realizar" ""
[ "$(gases_mostrados)" = 0 ] || e2e_falla "los gases se ofrecen al volver al paso 0"
xdotool key alt+o
espera 1 text "Grados Kelvin" "°K"
hay 1 text "Presión en atmósferas" atm || e2e_falla "la presión sin unidad"
hay 1 text "Grados Celsius" "°C" || e2e_falla "Celsius sin unidad"
hay 1 "push button" "Guardar cambios" "Guardar cambios (Alt+G)" || e2e_falla "guardar sin atajo"
! grep -qP '^\d\tpush button\t\t' "$ARBOL" || { cat "$ARBOL" >&2; e2e_falla "el lector ve el fondo del diálogo"; }

# The inventory window, from the wizard by Alt+I with the wizard's source (100 ppm of SO2, no
# duct data yet): the table and the totals named and described, the row's error cell described
# as such, the line under the totals read as it stands.
xdotool key alt+r
e2e_espera_ventana "$TITULO"
xdotool key alt+i
e2e_espera_ventana "Inventario de emisiones"
espera 1 table "Filas del inventario" "Una fila por fuente y contaminante. Las columnas de resultados las calcula el programa; la columna error dice por qué no se calcula una fila."
hay 1 table "Totales por contaminante" "Por contaminante, las filas calculadas y la suma de su masa en kg/año y en t/año; las filas con error no se suman." ||
    { cat "$ARBOL" >&2; e2e_falla "los totales sin nombre o sin descripción"; }
grep -qP '^[01]\ttable cell\tfila 2: falta velocidad.*\tError de la fila$' "$ARBOL" ||
    { cat "$ARBOL" >&2; e2e_falla "la celda del error no se anuncia como tal"; }
hay 1 label "0 filas calculadas; 1 fila con error, sin sumar (véase la columna error)." "" ||
    { cat "$ARBOL" >&2; e2e_falla "la línea de los totales no se lee"; }
echo "lector: bien"
