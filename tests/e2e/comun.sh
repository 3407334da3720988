# Shared helpers of the end-to-end tests: a private X server with a window manager, a fresh
# program folder, the mouse and the keyboard at layout positions, and the screen's colours.
# Source this file from a bash script; every process it starts is ended on any exit.
#
#   e2e_necesita HERRAMIENTA...     skips the test (exit 77) when a command is missing
#   e2e_inicia_x                    Xvfb on a free display plus openbox; exports DISPLAY
#   e2e_programa_nuevo EXE [DAT]    fresh folder with the program (and the settings file)
#   e2e_arranca                     starts the program of that folder; sets E2E_PID
#                                   (E2E_ANTES: an array of words to run it under, e.g. valgrind)
#   e2e_espera_ventana TITULO       waits for the visible window; sets E2E_VENTANA
#   e2e_visible VENTANA             true while the window is mapped and viewable
#   e2e_abre_valores                "Opciones avanzadas" on step 0; waits for the initial-values
#                                   window, which becomes E2E_VENTANA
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

set -u

E2E_TIEMPO=${E2E_TIEMPO:-10}
E2E_CARPETA=$(mktemp -d "${TMPDIR:-/tmp}/emisiones-e2e.XXXXXX")
export XDG_RUNTIME_DIR="$E2E_CARPETA/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
E2E_PIDS=()
E2E_PID=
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
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$tubo" 2>/dev/null &
    E2E_PIDS+=($!)
    local numero
    read -r -t "$E2E_TIEMPO" numero <"$tubo" || e2e_falla "Xvfb no arrancó"
    export DISPLAY=":$numero"
    openbox --sm-disable >/dev/null 2>&1 &
    E2E_PIDS+=($!)
    e2e_hasta xprop -root _NET_SUPPORTING_WM_CHECK || e2e_falla "openbox no arrancó"
    e2e_hasta sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        e2e_falla "openbox no arrancó"
}

E2E_PROGRAMA=
e2e_programa_nuevo() {
    E2E_PROGRAMA="$E2E_CARPETA/programa"
    mkdir -p "$E2E_PROGRAMA"
    cp "$1" "$E2E_PROGRAMA/" || e2e_falla "no se copió $1"
    E2E_EJECUTABLE="$E2E_PROGRAMA/$(basename "$1")"
    if [ $# -ge 2 ] && [ -n "$2" ]; then cp "$2" "$E2E_PROGRAMA/dat"; fi
}

e2e_arranca() {
    # Started from another folder: the program must find its files beside itself.
    (cd "$E2E_CARPETA" && exec env -u QT_QPA_PLATFORM ${E2E_ANTES[@]+"${E2E_ANTES[@]}"} "$E2E_EJECUTABLE") &
    E2E_PID=$!
    E2E_PIDS+=("$E2E_PID")
}

e2e_espera_ventana() {
    local fin=$((SECONDS + E2E_TIEMPO))
    E2E_VENTANA=
    while ((SECONDS < fin)); do
        E2E_VENTANA=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        if [ -n "$E2E_VENTANA" ] && e2e_visible "$E2E_VENTANA"; then
            # The window manager's frame and the first paint.
            sleep 0.3
            return 0
        fi
        sleep 0.05
    done
    e2e_falla "no apareció la ventana «$1»"
}

e2e_visible() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# "Opciones avanzadas": the image of step 0, at 600, 1800 inside the frame at 120, 120.
e2e_abre_valores() {
    e2e_clic $((720 + 300)) $((1920 + 300))
    e2e_espera_ventana "Valores iniciales"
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
    sleep 0.1
}

e2e_tecla() {
    xdotool key --delay 20 "$@"
    sleep 0.1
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
