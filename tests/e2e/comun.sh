# Shared helpers of the end-to-end tests: a private X server with a window manager, a fresh
# program folder, the mouse and the keyboard at layout positions, and the screen's colours.
# Source this file from a bash script; every process it starts is ended on any exit.
#
#   e2e_necesita HERRAMIENTA...     skips the test (exit 77) when a command is missing
#   e2e_inicia_x                    Xvfb on a free display plus openbox; exports DISPLAY
#                                   (E2E_PANTALLA: the screen, 1024x768x24 unless given)
#   e2e_programa_nuevo EXE [DAT]    fresh folder with the program, its inventory module (and the
#                                   settings file)
#   e2e_arranca                     starts the program of that folder; sets E2E_PID
#                                   (E2E_ANTES: an array of words to run it under, e.g. valgrind;
#                                   E2E_ARGUMENTOS: an array of arguments to give it)
#   e2e_espera_ventana TITULO       waits for the visible window; sets E2E_VENTANA
#                                   (E2E_FOCO=1: and for it to have the keyboard, as a native
#                                   window under openbox has)
#   e2e_visible VENTANA             true while the window is mapped and viewable
#   e2e_con_foco VENTANA            true while the window has the keyboard
#   e2e_abre_valores                "Opciones avanzadas" on step 0; waits for the initial-values
#                                   window, which becomes E2E_VENTANA
#   e2e_centrado VENTANA            true when the window's middle, frame included, is within a
#                                   pixel of the screen's; sets E2E_CENTRO_X, E2E_CENTRO_Y
#   e2e_cliente [VENTANA]           client area: sets E2E_X, E2E_Y, E2E_ANCHO, E2E_ALTO
#   e2e_exterior [VENTANA]          outer size with the frame: sets E2E_EXT_ANCHO, E2E_EXT_ALTO
#   e2e_clic X Y                    left click at twips X, Y of the client area (15 twips = 1 px)
#   e2e_escribe TEXTO / e2e_tecla TECLA...
#   e2e_color X Y                   colour at twips X, Y of the client area, as RRGGBB
#   e2e_seleccion_es TEXTO          true when the primary selection, as another program reads
#                                   it with xsel, is the text
#   e2e_captura ARCHIVO [VENTANA]   screenshot of the window's client area
#   e2e_cierra [VENTANA]            Alt+F4, the window manager's close
#   e2e_espera_fin SEGUNDOS         waits for the program to end; sets E2E_ESTADO
#   e2e_falla MENSAJE               reports and exits 1
#   e2e_wine                        Wine for a Windows test: sets WINE and SERVIDOR (its
#                                   wineserver), a fresh prefix in the test's folder, and ends
#                                   that prefix's wineserver on exit; skips (77) without Wine
#   e2e_wine_espera PROGRAMA [ARG...]
#                                   runs a Windows program to its end, its output in the test's
#                                   wine.log and none of this script's output kept open
#   e2e_wine_arranca                a new prefix made (wineboot), then its wineserver kept up
#                                   between programs
#   e2e_instalador CARPETA          the folder of `make windows`: sets OBRA (that folder, whole),
#                                   INSTALADOR (the installer in it, or fails) and FUENTE (the
#                                   source tree)

set -u

# The bound of every wait: generous, for a busy machine with two cores and a sanitizer build.
E2E_TIEMPO=${E2E_TIEMPO:-30}
E2E_CARPETA=$(mktemp -d "${TMPDIR:-/tmp}/emisiones-e2e.XXXXXX")
export XDG_RUNTIME_DIR="$E2E_CARPETA/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
E2E_PIDS=()
E2E_PID=
E2E_FOCO=${E2E_FOCO:-0}
E2E_QUIETO=${E2E_QUIETO:-0}
E2E_VENTANA=

e2e_limpia() {
    local pid
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${E2E_PIDS[i]}
        kill "$pid" 2>/dev/null
    done
    for pid in "${E2E_PIDS[@]}"; do
        for _ in $(seq 20); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    E2E_PIDS=()
    rm -rf "$E2E_CARPETA"
}
trap e2e_limpia EXIT
trap 'exit 130' INT TERM

e2e_falla() {
    echo "FALLA: $*" >&2
    exit 1
}

e2e_wine_espera() {
    "$WINE" "$@" </dev/null >>"$E2E_CARPETA/wine.log" 2>&1
}

e2e_wine_arranca() {
    e2e_wine_espera wineboot -i || e2e_falla "wineboot falló"
    "$SERVIDOR" -w
    "$SERVIDOR" -p60 </dev/null >/dev/null 2>&1
}

e2e_instalador() {
    OBRA=$(cd "${1:?build folder}" && pwd)
    INSTALADOR=$(ls "$OBRA"/emisiones-*-win64-instalador.exe 2>/dev/null | head -n1)
    [ -n "$INSTALADOR" ] || e2e_falla "no hay instalador en $OBRA (make windows)"
    FUENTE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
}

e2e_wine() {
    local w
    WINE=
    for w in wine64 /usr/lib/wine/wine64 wine; do
        if command -v "$w" >/dev/null 2>&1; then WINE=$(command -v "$w"); break; fi
    done
    [ -n "$WINE" ] || { echo "falta wine" >&2; exit 77; }
    SERVIDOR=$(dirname "$(readlink -f "$WINE")")/wineserver
    export WINEPREFIX="$E2E_CARPETA/wine"
    export WINEDEBUG=-all
    # No Mono or Gecko installers: the tests need neither.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    trap '"$SERVIDOR" -k >/dev/null 2>&1; e2e_limpia' EXIT
}

e2e_necesita() {
    local herramienta
    for herramienta in "$@"; do
        command -v "$herramienta" >/dev/null || { echo "falta $herramienta" >&2; exit 77; }
    done
}

# Repeats a command until it succeeds or E2E_TIEMPO seconds pass.
e2e_hasta() {
    local fin=$((SECONDS + E2E_TIEMPO))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < fin)) || return 1
        sleep 0.05
    done
}

e2e_inicia_x() {
    local tubo="$E2E_CARPETA/display"
    mkfifo "$tubo"
    Xvfb -displayfd 3 -screen 0 "${E2E_PANTALLA:-1024x768x24}" -nolisten tcp -noreset 3>"$tubo" \
        2>/dev/null &
    E2E_PIDS+=($!)
    local numero
    read -r -t "$E2E_TIEMPO" numero <"$tubo" || e2e_falla "Xvfb no arrancó"
    export DISPLAY=":$numero"
    # Openbox names itself on the root window early in its start-up; a window mapped before it
    # has taken stock of the existing ones may never be managed, and stays unmapped. The command
    # it runs once started says it is ready.
    local listo="$E2E_CARPETA/openbox-listo"
    openbox --sm-disable --startup "touch '$listo'" >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    e2e_hasta test -e "$listo" || e2e_falla "openbox no arrancó"
    e2e_hasta sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        e2e_falla "openbox no arrancó"
}

E2E_PROGRAMA=
e2e_programa_nuevo() {
    E2E_PROGRAMA="$E2E_CARPETA/programa"
    mkdir -p "$E2E_PROGRAMA"
    cp "$1" "$E2E_PROGRAMA/" || e2e_falla "no se copió $1"
    E2E_EJECUTABLE="$E2E_PROGRAMA/$(basename "$1")"
    # The inventory window's module, which the program loads from beside itself.
    local modulo
    for modulo in "$(dirname "$1")"/emisiones-inventario.so "$(dirname "$1")"/emisiones-inventario.dll; do
        if [ -f "$modulo" ]; then cp "$modulo" "$E2E_PROGRAMA/"; fi
    done
    if [ $# -ge 2 ] && [ -n "$2" ]; then cp "$2" "$E2E_PROGRAMA/dat"; fi
}

e2e_arranca() {
    # Started from another folder: the program must find its files beside itself.
    (cd "$E2E_CARPETA" && exec env -u QT_QPA_PLATFORM ${E2E_ANTES[@]+"${E2E_ANTES[@]}"} "$E2E_EJECUTABLE" \
        ${E2E_ARGUMENTOS[@]+"${E2E_ARGUMENTOS[@]}"}) &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

e2e_espera_ventana() {
    local fin=$((SECONDS + E2E_TIEMPO))
    E2E_VENTANA=
    while ((SECONDS < fin)); do
        E2E_VENTANA=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        if [ -n "$E2E_VENTANA" ] && e2e_visible "$E2E_VENTANA"; then
            # Keys sent before the window manager has given the new window the keyboard would
            # go to the window that had it; then the frame and the first paint.
            if [ "$E2E_FOCO" = 1 ] && ! e2e_hasta e2e_con_foco "$E2E_VENTANA"; then
                e2e_falla "la ventana «$1» no recibió el teclado"
            fi
            sleep 0.3
            return 0
        fi
        sleep 0.05
    done
    e2e_falla "no apareció la ventana «$1»"
}

e2e_con_foco() {
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}

e2e_visible() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# "Opciones avanzadas": the image of step 0, at 600, 1800 inside the frame at 120, 120.
e2e_abre_valores() {
    e2e_clic $((720 + 300)) $((1920 + 300))
    e2e_espera_ventana "Valores iniciales"
}

# The window manager frames a window after it is mapped, and only then can the program centre it
# by that frame: the place settles a moment after the window is on screen, so wait for this.
e2e_centrado() {
    local izq der arr aba medio_x medio_y
    read -r izq der arr aba < <(xprop -id "$1" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
    read -r medio_x medio_y < <(xwininfo -root |
        awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print int(w / 2), int(h / 2)}')
    e2e_cliente "$1"
    E2E_CENTRO_X=$((E2E_X - izq + (E2E_ANCHO + izq + der) / 2))
    E2E_CENTRO_Y=$((E2E_Y - arr + (E2E_ALTO + arr + aba) / 2))
    ((E2E_CENTRO_X - medio_x <= 1 && medio_x - E2E_CENTRO_X <= 1 &&
        E2E_CENTRO_Y - medio_y <= 1 && medio_y - E2E_CENTRO_Y <= 1))
}

e2e_cliente() {
    local info
    info=$(xwininfo -id "${1:-$E2E_VENTANA}") || e2e_falla "ventana desaparecida"
    E2E_X=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    E2E_Y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    E2E_ANCHO=$(awk '/^ *Width:/ {print $2}' <<<"$info")
    E2E_ALTO=$(awk '/^ *Height:/ {print $2}' <<<"$info")
}

e2e_exterior() {
    local ventana=${1:-$E2E_VENTANA} izq der arr aba
    read -r izq der arr aba < <(xprop -id "$ventana" _NET_FRAME_EXTENTS |
        sed -n 's/.*= *\([0-9]*\), *\([0-9]*\), *\([0-9]*\), *\([0-9]*\).*/\1 \2 \3 \4/p')
    e2e_cliente "$ventana"
    E2E_EXT_ANCHO=$((E2E_ANCHO + ${izq:-0} + ${der:-0}))
    E2E_EXT_ALTO=$((E2E_ALTO + ${arr:-0} + ${aba:-0}))
}

# Closes the window as a person would: Alt+F4 to the window manager.
e2e_cierra() {
    xdotool windowactivate --sync "${1:-$E2E_VENTANA}" key --clearmodifiers alt+F4
}

e2e_clic() {
    e2e_cliente
    xdotool mousemove --sync $((E2E_X + $1 / 15)) $((E2E_Y + $2 / 15)) click 1
    sleep 0.15
}

e2e_escribe() {
    xdotool type --delay 20 "$1"
    e2e_pausa
}

e2e_tecla() {
    xdotool key --delay 20 "$@"
    e2e_pausa
}

# The duct step filled from the keyboard, from its concentration box: Enter moves on to each of
# the boxes that follow (velocity, diameter, hours) and its value is typed there.
e2e_datos_ducto() {
    local valor
    for valor in "$@"; do
        e2e_tecla Return
        e2e_escribe "$valor"
    done
}

# After keys, E2E_QUIETO=1 waits for the program to have dealt with them: some keys act through
# events the program queues for itself (Enter moves on by a queued Tab), and keys sent before
# those are handled would land in the box the focus is leaving.
e2e_pausa() {
    if [ "$E2E_QUIETO" = 1 ]; then
        e2e_hasta e2e_quieto_un_rato || e2e_falla "el programa no quedó quieto"
    else
        sleep 0.1
    fi
}

# True when every thread of the program sleeps and its sockets (the display's among them) hold
# nothing unread: the program has handled all it was sent, including what it queued itself.
e2e_quieto() {
    local estado
    for estado in /proc/"$E2E_PID"/task/*/stat; do
        [ "$(sed 's/.*) //' "$estado" 2>/dev/null | cut -d' ' -f1)" = S ] || return 1
    done
    ss -x -H -p 2>/dev/null |
        awk -v p="pid=$E2E_PID," 'index($0, p) && $3 != 0 {quedan = 1} END {exit quedan}'
}
e2e_quieto_un_rato() {
    e2e_quieto && sleep 0.05 && e2e_quieto && sleep 0.05 && e2e_quieto
}

e2e_color() {
    e2e_cliente
    local imagen="$E2E_CARPETA/pantalla.png"
    import -window root "$imagen" 2>/dev/null || e2e_falla "no se capturó la pantalla"
    convert "$imagen" -format "%[hex:p{$((E2E_X + $1 / 15)),$((E2E_Y + $2 / 15))}]" info: |
        cut -c1-6
}

e2e_seleccion_es() {
    [ "$(xsel --primary --output 2>/dev/null)" = "$1" ]
}

e2e_captura() {
    local ventana=${2:-$E2E_VENTANA}
    e2e_cliente "$ventana"
    import -window root -crop "${E2E_ANCHO}x${E2E_ALTO}+${E2E_X}+${E2E_Y}" +repage "$1" ||
        e2e_falla "no se capturó $1"
}

e2e_espera_fin() {
    local fin=$((SECONDS + $1))
    while kill -0 "$E2E_PID" 2>/dev/null; do
        if ((SECONDS >= fin)); then
            E2E_ESTADO=timeout
            return 1
        fi
        # A finished child stays a zombie until waited for.
        local estado
        estado=$(sed 's/.*) //' "/proc/$E2E_PID/stat" 2>/dev/null | cut -d' ' -f1)
        [ -z "$estado" ] || [ "$estado" = Z ] && break
        sleep 0.05
    done
    wait "$E2E_PID"
    E2E_ESTADO=$?
    return 0
}
