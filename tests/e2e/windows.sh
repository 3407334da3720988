#!/usr/bin/env bash
# The Windows program as its users get it, under Wine on a private X server with openbox: the
# installer, run by hand, opens on its welcome page, then shows the licence, and installs only
# after both and the folder page; run silently, it installs into a fresh Wine prefix under %LOCALAPPDATA%\Programs\Emisiones
# with its Start-menu entry; the installed program takes the ppm route (100 ppm of SO2 with the
# factory "dat": 261.59358554305 in the duct step, 64792313.6813806 a year for velocity 10,
# diameter 1, 8760 hours) and closes with status 0; the initial-values window saves 30 °C into
# "dat" with the exact bytes; the initial-values window takes the keyboard when it opens, and the
# wizard when it comes back; a save into a read-only "dat" says why in a message; a reinstall
# keeps that "dat"; the silent uninstaller removes the program and keeps it; installed again
# into "C:\José\Año\Emisiones", it saves there too, and the uninstaller with /BORRARDATOS
# leaves no folder. Every wait is for a state, never for a time.
#
#   windows.sh BUILD_FOLDER      (the folder of `make windows`, with the installer in it)

source "$(dirname "$0")/comun.sh"

e2e_necesita Xvfb openbox xdotool xwininfo xprop xclip
e2e_wine

e2e_instalador "${1:-}"
TITULO="Conversión de Unidades de Concentracion a masa."
# Wine starts slowly, the more so on a loaded machine: every wait may take this long.
E2E_TIEMPO=120

e2e_inicia_x
e2e_wine_arranca

# True while the window found last has the keyboard, with no click or activation of the test's.
con_teclado() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$E2E_VENTANA" ]
}

# Waits for the window found last to be the active one, as a person's first click would make it.
activa() {
    xdotool windowactivate --sync "$E2E_VENTANA" >/dev/null 2>&1
    e2e_hasta sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $E2E_VENTANA ]" ||
        e2e_falla "la ventana no quedó activa"
}

# By hand, from the keyboard: the welcome page (its picture on the left), Enter; the licence
# page, Enter to accept: still nothing installed; the folder page, Enter: installed; the last
# page, Enter, starts the program.
imagen_de() {
    import -window "$1" rgb:- 2>/dev/null | md5sum
}
cambia_de() {
    [ "$(imagen_de "$1")" != "$2" ]
}
es_azul() {
    local color
    color=$(e2e_color "$1" "$2")
    [ $((16#${color:4:2})) -ge 96 ] && [ $((16#${color:0:2})) -lt 64 ]
}
instalado_en() {
    find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/Programs/Emisiones/emisiones.exe' |
        grep -q .
}
pagina_siguiente() {
    local antes
    antes=$(imagen_de "$E2E_VENTANA")
    xdotool key --window "$E2E_VENTANA" Return
    e2e_hasta cambia_de "$E2E_VENTANA" "$antes" || e2e_falla "el instalador no pasó de página: $1"
    sleep 0.5
}
("$WINE" "$INSTALADOR" </dev/null >>"$E2E_CARPETA/wine.log" 2>&1) &
E2E_PIDS+=($!)
e2e_espera_ventana "Instalación de Emisiones"
activa
e2e_hasta es_azul 750 2250 || e2e_falla "el instalador no abre con su página de bienvenida"
pagina_siguiente "bienvenida"
es_azul 750 2250 && e2e_falla "tras la bienvenida no vino la licencia"
instalado_en && e2e_falla "instaló antes de mostrar la licencia"
pagina_siguiente "licencia"
instalado_en && e2e_falla "instaló sin pasar por la página de la carpeta"
pagina_siguiente "carpeta"
e2e_hasta instalado_en || e2e_falla "la instalación a mano no instaló el programa"
e2e_hasta es_azul 750 2250 || e2e_falla "el instalador no terminó en su última página"
xdotool key --window "$E2E_VENTANA" Return
e2e_espera_ventana "$TITULO"
e2e_cierra
e2e_hasta sh -c "! xdotool search --onlyvisible --name '$TITULO' >/dev/null" ||
    e2e_falla "el programa que abrió el instalador no se cerró"

# Silent install for this user, no administrator.
e2e_wine_espera "$INSTALADOR" /S || e2e_falla "el instalador falló"
CARPETA=$(find "$WINEPREFIX/drive_c/users" -type d -path '*/AppData/Local/Programs/Emisiones' |
    head -n1)
[ -n "$CARPETA" ] && [ -f "$CARPETA/emisiones.exe" ] ||
    e2e_falla "no se instaló en %LOCALAPPDATA%\\Programs\\Emisiones"
for archivo in dat Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll desinstalar.exe \
    licencias/qt/LGPL-3.0-only.txt licencias/LICENSE.txt; do
    [ -f "$CARPETA/$archivo" ] || e2e_falla "falta $archivo en la carpeta instalada"
done
cmp -s <(sed 's/$/\r/' "$FUENTE/LICENSE") "$CARPETA/licencias/LICENSE.txt" ||
    e2e_falla "licencias\\LICENSE.txt no es el texto de LICENSE"
cmp -s "$FUENTE/dat" "$CARPETA/dat" || e2e_falla "el dat instalado no es el de fábrica"
MENU=$(find "$WINEPREFIX/drive_c/users" -name 'Emisiones.lnk' -path '*Start Menu*' | head -n1)
[ -n "$MENU" ] || e2e_falla "no hay entrada «Emisiones» en el menú Inicio"

E2E_PROGRAMA=$CARPETA
E2E_EJECUTABLE="$CARPETA/emisiones.exe"
E2E_ANTES=("$WINE")

# A click at twips X, Y of the initial-values window's client area. Wine draws that window's
# frame and caption itself, inside its X window: the client area, 393 by 239 pixels as laid
# out, sits with equal borders left, right and below, and the caption above.
clic_dialogo() {
    e2e_cliente
    local lado=$(((E2E_ANCHO - 393) / 2))
    local arriba=$((E2E_ALTO - 239 - lado))
    xdotool mousemove --sync $((E2E_X + lado + $1 / 15)) $((E2E_Y + arriba + $2 / 15)) click 1
    sleep 0.15
}

portapapeles_es() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]
}
# Copies the text of the box with the focus, and waits until another program reads it.
copia_y_espera() {
    e2e_tecla ctrl+a ctrl+c
    e2e_hasta portapapeles_es "$1"
}

# The ppm route, keyboard and mouse as in the Linux test.
SIGUIENTE="5587 2347"
FLECHA_GAS="4785 1477"
e2e_arranca
e2e_espera_ventana "$TITULO"
activa
e2e_clic $SIGUIENTE
e2e_escribe 100
e2e_tecla Return
e2e_clic $FLECHA_GAS
e2e_tecla Down Return
e2e_tecla Return
copia_y_espera 261.59358554305 ||
    e2e_falla "concentración en el ducto: «$(xclip -o -selection clipboard 2>/dev/null)»"
e2e_datos_ducto 10 1 8760
e2e_clic $SIGUIENTE
copia_y_espera 64792313.6813806 ||
    e2e_falla "masa anual: «$(xclip -o -selection clipboard 2>/dev/null)»"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó al cerrar la ventana"
[ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO"

# The initial-values window of the program installed in folder $1: 30 °C over the Celsius
# field, the save image, "dat" as expected; the program closes with status 0.
esperado="$E2E_CARPETA/esperado"
sed 's/^temperatura=298\.15\r$/temperatura=303.15\r/' "$FUENTE/dat" >"$esperado"
# The program of folder $1 started, its initial-values window opened from the keyboard's owner,
# $2 °C typed over the Celsius field and the save image clicked.
guarda_celsius() {
    E2E_EJECUTABLE="$1/emisiones.exe"
    e2e_arranca
    e2e_espera_ventana "$TITULO"
    activa
    e2e_clic $((720 + 300)) $((1920 + 300))
    e2e_espera_ventana "Valores iniciales"
    e2e_hasta con_teclado || e2e_falla "la ventana de valores iniciales no tomó el teclado"
    clic_dialogo $((3360 + 700)) $((2160 + 140))
    e2e_tecla ctrl+a BackSpace
    e2e_escribe "$2"
    clic_dialogo $((4080 + 367)) $((2760 + 367))
}
guarda_30_grados() {
    local carpeta=$1
    guarda_celsius "$carpeta" 30
    e2e_hasta cmp -s "$esperado" "$carpeta/dat" || {
        od -c "$carpeta/dat" | head -20 >&2
        e2e_falla "dat no quedó como se esperaba en $carpeta"
    }
    e2e_hasta sh -c "[ ! -e '$carpeta/dattemp.tmp' ] && [ ! -e '$carpeta/dat.die' ]" ||
        e2e_falla "quedaron archivos del guardado"
    clic_dialogo $((5040 + 367)) $((2760 + 367))
    e2e_espera_ventana "$TITULO"
    e2e_hasta con_teclado || e2e_falla "el asistente no volvió a tomar el teclado"
    e2e_cierra
    e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó tras guardar"
    [ "$E2E_ESTADO" = 0 ] || e2e_falla "estado de salida $E2E_ESTADO tras guardar"
}
guarda_30_grados "$CARPETA"

# A read-only "dat": the save image shows why in Spanish, over the window, whose text Ctrl+C
# copies; "dat" stays, and so does the Celsius text typed.
chmod a-w "$CARPETA/dat"
cp "$CARPETA/dat" "$E2E_CARPETA/solo_lectura"
guarda_celsius "$CARPETA" 31
DIALOGO=$E2E_VENTANA
e2e_espera_ventana "Guardar cambios"
e2e_hasta con_teclado || e2e_falla "el aviso del guardado fallido no tomó el teclado"
e2e_tecla ctrl+c
e2e_hasta sh -c "xclip -o -selection clipboard 2>/dev/null | grep -qF 'El archivo «dat» es de solo lectura.'" ||
    e2e_falla "el aviso no dice por qué: «$(xclip -o -selection clipboard 2>/dev/null)»"
cmp -s "$E2E_CARPETA/solo_lectura" "$CARPETA/dat" || e2e_falla "un dat de solo lectura cambió"
e2e_tecla Return
E2E_VENTANA=$DIALOGO
e2e_hasta con_teclado || e2e_falla "el diálogo no volvió a tomar el teclado tras el aviso"
clic_dialogo $((5040 + 367)) $((2760 + 367))
e2e_espera_ventana "$TITULO"
e2e_cierra
e2e_espera_fin "$E2E_TIEMPO" || e2e_falla "el programa no terminó tras el aviso"
chmod u+w "$CARPETA/dat"

# A reinstall over it keeps the saved values.
e2e_wine_espera "$INSTALADOR" /S || e2e_falla "la reinstalación falló"
cmp -s "$esperado" "$CARPETA/dat" || e2e_falla "la reinstalación cambió dat"

# The silent uninstaller runs from a copy of itself and returns at once: wait for its work.
e2e_wine_espera "$CARPETA/desinstalar.exe" /S || e2e_falla "el desinstalador falló"
e2e_hasta sh -c "[ ! -e '$CARPETA/emisiones.exe' ] && [ ! -e '$CARPETA/desinstalar.exe' ]" ||
    e2e_falla "el desinstalador no quitó el programa"
e2e_hasta sh -c "[ ! -e '$CARPETA/Qt6Core.dll' ] && [ ! -e '$MENU' ]" ||
    e2e_falla "el desinstalador dejó bibliotecas o la entrada del menú"
cmp -s "$esperado" "$CARPETA/dat" || e2e_falla "el desinstalador no conservó dat"

# Installed into folders named with an accent and an eñe, chosen with /D (which NSIS takes
# unquoted, so without blanks): the program finds its files there and saves into them.
e2e_wine_espera "$INSTALADOR" /S '/D=C:\José\Año\Emisiones' ||
    e2e_falla "la instalación en «José\Año» falló"
ACENTOS="$WINEPREFIX/drive_c/José/Año/Emisiones"
[ -f "$ACENTOS/emisiones.exe" ] || e2e_falla "no se instaló en C:\José\Año\Emisiones"
guarda_30_grados "$ACENTOS"

# Uninstalled with /BORRARDATOS: the saved values, the log and the saves' lock file go, and so
# does the folder.
[ -e "$ACENTOS/dat.lck" ] || e2e_falla "los guardados no dejaron su cerrojo"
e2e_wine_espera "$ACENTOS/desinstalar.exe" /S /BORRARDATOS || e2e_falla "el desinstalador falló"
e2e_hasta sh -c "[ ! -e '$ACENTOS' ]" ||
    e2e_falla "el desinstalador con /BORRARDATOS dejó la carpeta: $(ls -A "$ACENTOS")"
echo "windows: bien"
