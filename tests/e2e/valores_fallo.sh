#!/usr/bin/env bash
# A save that fails in the real program: with "dat" read-only, the save image shows a message
# over the initial-values window that says why in Spanish, naming the file; the typed value stays
# in its field; once "dat" can be written again, the same click saves it.
#
#   valores_fallo.sh EXE DAT

source "$(dirname "$0")/comun.sh"
E2E_FOCO=1
E2E_QUIETO=1

e2e_necesita Xvfb openbox xdotool xwininfo xprop xsel

EXE=$1
DAT=$2
MENU_TITULO="Conversión de Unidades de Concentracion a masa."
AVISO_TITULO="Guardar cambios"

e2e_inicia_x
e2e_programa_nuevo "$EXE" "$DAT"
chmod 444 "$E2E_PROGRAMA/dat"
e2e_arranca
e2e_espera_ventana "$MENU_TITULO"
e2e_abre_valores
DIALOGO=$E2E_VENTANA

# The pressure: 2, then the save image.
e2e_clic $((120 + 1300)) $((2760 + 140))
e2e_hasta e2e_seleccion_es 1 || e2e_falla "la presión no se abrió con el valor del archivo"
e2e_escribe 2
e2e_clic $((4080 + 367)) $((2760 + 367))

e2e_espera_ventana "$AVISO_TITULO"
AVISO=$E2E_VENTANA
# The message's text, as a user copies it (Ctrl+C in a message box copies what it says).
printf '' | xsel --clipboard --input
e2e_tecla ctrl+c
texto=$(xsel --clipboard --output 2>/dev/null)
grep -qF "No se guardaron los cambios." <<<"$texto" || e2e_falla "el aviso no dice que no se guardó: «$texto»"
grep -qF "El archivo «dat» es de solo lectura." <<<"$texto" ||
    e2e_falla "el aviso no dice por qué: «$texto»"
cmp -s "$DAT" "$E2E_PROGRAMA/dat" || e2e_falla "dat cambió"
[ ! -e "$E2E_PROGRAMA/dattemp.tmp" ] && [ ! -e "$E2E_PROGRAMA/dat.die" ] ||
    e2e_falla "el guardado fallido dejó sus acompañantes"
LC_ALL=C grep -qa "^Guarda_Cambios: El archivo .dat. es de solo lectura   " "$E2E_PROGRAMA/bitades.log" ||
    e2e_falla "el registro no tiene el mismo texto: $(cat "$E2E_PROGRAMA/bitades.log")"

# Enter closes the message; the typed pressure is still there, selected when the field is
# reached again, and the same click saves it once "dat" can be written.
e2e_tecla Return
e2e_hasta sh -c "! xdotool search --onlyvisible --name '$AVISO_TITULO' >/dev/null" ||
    e2e_falla "el aviso no se cerró con Enter"
e2e_hasta e2e_con_foco "$DIALOGO" || e2e_falla "el diálogo no volvió a tener el teclado"
E2E_VENTANA=$DIALOGO
e2e_clic $((120 + 1300)) $((2760 + 140))
e2e_hasta e2e_seleccion_es 2 || e2e_falla "la presión escrita no quedó en su campo"
chmod 644 "$E2E_PROGRAMA/dat"
e2e_clic $((4080 + 367)) $((2760 + 367))
e2e_hasta grep -q $'^presion=2\r$' "$E2E_PROGRAMA/dat" || e2e_falla "el segundo guardado no escribió"
sleep 0.5
! xdotool search --onlyvisible --name "$AVISO_TITULO" >/dev/null ||
    e2e_falla "un guardado que salió bien mostró un aviso"

e2e_clic $((5040 + 367)) $((2760 + 367))
e2e_espera_ventana "$MENU_TITULO"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
echo "guardado fallido: bien"
