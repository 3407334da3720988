#!/usr/bin/env bash
# The windows as a user sees them, against the committed pictures in docs/: the four steps of the
# wizard (tests/e2e/capturas.sh) and the initial-values dialog, taken from the real program under
# Xvfb with openbox. Each picture must be the committed one: a colour nearer than FUZZ counts as
# equal (the drawing of the pictures and gradients may round a shade differently), and the only
# other difference allowed is one text cursor, which blinks: the pixels that differ must fit in
# a box at most 2 pixels wide and 20 high. A control that is missing, moved by one pixel or drawn
# in another colour leaves a wider difference (a missing "m" of the duct step, 7 x 6 pixels).
#
#   pantallas.sh EXE DAT DOCS

for herramienta in Xvfb openbox xdotool xwininfo xprop import convert compare xsel; do
    command -v "$herramienta" >/dev/null || { echo "falta $herramienta" >&2; exit 77; }
done

EXE=$1
DAT=$2
DOCS=$3
FUZZ=4%
dir_e2e=$(cd "$(dirname "$0")" && pwd)
tomadas=$(mktemp -d "${TMPDIR:-/tmp}/emisiones-pantallas.XXXXXX")
trap 'rm -rf "$tomadas"' EXIT

bash "$dir_e2e/capturas.sh" "$EXE" "$tomadas" "$DOCS" "$FUZZ" >/dev/null || { echo "FALLA: capturas" >&2; exit 1; }
bash "$dir_e2e/valores.sh" "$EXE" "$DAT" "$tomadas/valores.png" >/dev/null ||
    { echo "FALLA: diálogo" >&2; exit 1; }

falla=0
for nombre in paso0 paso1 paso2 paso3 valores; do
    tomada="$tomadas/$nombre.png"
    esperada="$DOCS/$nombre.png"
    if [ "$(identify -format '%wx%h' "$tomada")" != "$(identify -format '%wx%h' "$esperada")" ]; then
        echo "FALLA: $nombre mide $(identify -format '%wx%h' "$tomada")," \
            "se esperaba $(identify -format '%wx%h' "$esperada")" >&2
        falla=1
        continue
    fi
    distintos=$(compare -metric AE -fuzz "$FUZZ" -highlight-color white -lowlight-color black \
        -compose src "$tomada" "$esperada" "$tomadas/$nombre-diferencia.png" 2>&1 | cut -d' ' -f1)
    [ "$distintos" = 0 ] && continue
    caja=$(convert "$tomadas/$nombre-diferencia.png" -format '%@' info: 2>/dev/null)
    ancho=${caja%%x*}
    alto=${caja#*x}
    alto=${alto%%+*}
    if ! [ "$ancho" -le 2 ] 2>/dev/null || ! [ "$alto" -le 20 ] 2>/dev/null; then
        echo "FALLA: $nombre difiere de docs/$nombre.png en $distintos píxeles, dentro de $caja" >&2
        falla=1
    fi
done
[ "$falla" = 0 ] && echo "pantallas: bien"
exit "$falla"
