#!/usr/bin/env bash
# The real program under valgrind's memcheck: started in a fresh folder under Xvfb, taken one
# step forward and back, through the initial-values window and back, closed with Alt+F4. Any memory error in the process, or a block that is
# definitely lost, fails; the suppressions file names the few reports that belong to the system
# libraries (see the comments there).
#
#   memcheck.sh EXE DAT SUPRESIONES

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1

EXE=$1
DAT=$2
SUPRESIONES=$(readlink -f "$3")
command -v valgrind >/dev/null || exit 77
E2E_TIEMPO=90

REGISTRO="$E2E_CARPETA/memcheck.txt"
E2E_ANTES=(valgrind --tool=memcheck --error-exitcode=3 --leak-check=full
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --child-silent-after-fork=yes
    --num-callers=30 "--suppressions=$SUPRESIONES" "--log-file=$REGISTRO")

e2e_inicia_x
e2e_programa_nuevo "$EXE" "$DAT"
e2e_arranca
e2e_espera_ventana "Conversión de Unidades de Concentracion a masa."
sleep 1
# Next on step 0 (the ppm route), then Back on step 1.
e2e_clic $((120 + 5160 + 300)) $((120 + 1920 + 300))
sleep 1
e2e_clic $((120 + 3840 + 300)) $((120 + 1920 + 300))
sleep 1
# "Opciones avanzadas" opens the initial-values window; its return image brings the wizard back.
e2e_abre_valores
sleep 1
e2e_clic $((5040 + 360)) $((2760 + 360))
e2e_espera_ventana "Conversión de Unidades de Concentracion a masa."
sleep 1
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO"
if [ "$E2E_ESTADO" != 0 ]; then
    cat "$REGISTRO" >&2
    e2e_falla "memcheck: estado $E2E_ESTADO"
fi
grep -E "ERROR SUMMARY|definitely lost" "$REGISTRO"
