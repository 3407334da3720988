; The per-user installer of Emisiones. The program writes its settings file and its log beside
; itself, so it goes in a folder its user can write, %LOCALAPPDATA%\Programs\Emisiones, never
; under Program Files, and needs no administrator. It opens on a welcome page and shows the
; program's licence (GPL 3 or later) before the folder. Start-menu entries "Emisiones" and
; "Emisiones — Inventario"; an
; uninstaller that keeps the saved settings ("dat") and the log ("bitades.log") unless the user
; asks (or gives /BORRARDATOS), and then leaves no folder behind; a reinstall keeps a saved
; "dat". /S installs or uninstalls silently.
;
; makensis -DVERSION=1.0.0 -DORIGEN=<program folder> -DICONO=<.ico> -DSALIDA=<installer.exe>

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define CLAVE_DESINSTALAR "Software\Microsoft\Windows\CurrentVersion\Uninstall\Emisiones"
!define CLAVE_PROGRAMA "Software\Emisiones"

Name "Emisiones"
OutFile "${SALIDA}"
InstallDir "$LOCALAPPDATA\Programs\Emisiones"
InstallDirRegKey HKCU "${CLAVE_PROGRAMA}" "Carpeta"
RequestExecutionLevel user

!define MUI_ICON "${ICONO}"
!define MUI_UNICON "${ICONO}"
; The pages before the folder: welcome, then the licence.
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${ORIGEN}/licencias/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\emisiones.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Spanish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductName" "Emisiones"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileDescription" "Instalador de Emisiones"
VIAddVersionKey /LANG=${LANG_SPANISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SPANISH} "ProductVersion" "${VERSION}"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r /x dat "${ORIGEN}/*"
    ; The factory settings only where there are none: a reinstall keeps the values saved.
    SetOverwrite off
    File "${ORIGEN}/dat"
    SetOverwrite on
    WriteUninstaller "$INSTDIR\desinstalar.exe"
    CreateShortcut "$SMPROGRAMS\Emisiones.lnk" "$INSTDIR\emisiones.exe"

    WriteRegStr HKCU "${CLAVE_PROGRAMA}" "Carpeta" "$INSTDIR"
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayName" "Emisiones"
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "DisplayIcon" "$INSTDIR\emisiones.exe"
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKCU "${CLAVE_DESINSTALAR}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoModify" 1
    WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${CLAVE_DESINSTALAR}" "EstimatedSize" $0
SectionEnd

; The inventory window: a Start-menu entry of its own, the same program with --inventario (a file
; dropped on the entry is given after it, and the window opens it).
Section "-Inventario"
    SetShellVarContext current
    CreateShortcut "$SMPROGRAMS\Emisiones — Inventario.lnk" "$INSTDIR\emisiones.exe" "--inventario" \
        "$INSTDIR\emisiones.exe" 0 SW_SHOWNORMAL "" "Inventario de emisiones"
SectionEnd

; Before the uninstall proper, which removes the folder once it is empty: the entry and the
; window's memory of the last folder, which is the program's and not the user's.
Section "un.Inventario"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Emisiones — Inventario.lnk"
    Delete "$INSTDIR\ultima_carpeta.txt"
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Emisiones.lnk"
    Delete "$INSTDIR\emisiones.exe"
    Delete "$INSTDIR\emisiones-lote.exe"
    Delete "$INSTDIR\*.dll"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\licencias"
    RMDir /r "$INSTDIR\translations"
    ; What an interrupted save may leave, and the saves' lock file; the user's data are "dat"
    ; and "bitades.log".
    Delete "$INSTDIR\dattemp.tmp"
    Delete "$INSTDIR\dat.die"
    Delete "$INSTDIR\dat.lck"

    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/BORRARDATOS" $1
    IfErrors 0 borrar
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
        "¿Borrar también los valores guardados (dat) y el registro de errores (bitades.log)?" \
        /SD IDNO IDNO conservar
    borrar:
    Delete "$INSTDIR\dat"
    Delete "$INSTDIR\bitades.log"
    conservar:

    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${CLAVE_DESINSTALAR}"
    DeleteRegKey HKCU "${CLAVE_PROGRAMA}"
SectionEnd
