# The Windows program: a GUI-subsystem executable (no console window opens with it), with its
# icon and its version information as resources. The icon is drawn from the same SVG as the
# window icon, by the build's pintor, at the sizes Explorer and the taskbar ask for, and packed
# into an .ico file.
find_program(EMISIONES_CONVERT NAMES convert magick)
if(NOT EMISIONES_CONVERT)
    message(FATAL_ERROR "ImageMagick (convert) packs the program's icon: make deps installs it")
endif()

function(emisiones_programa_windows objetivo)
    set_target_properties(${objetivo} PROPERTIES WIN32_EXECUTABLE ON)
    set(carpeta ${CMAKE_CURRENT_BINARY_DIR}/recursos_windows)
    set(EMISIONES_ICO ${carpeta}/emisiones.ico)
    set(svg ${PROJECT_SOURCE_DIR}/src/ui/comun/recursos/icono.svg)
    set(tamanos 16x16 24x24 32x32 48x48)
    set(pngs)
    foreach(tamano IN LISTS tamanos)
        list(APPEND pngs ${carpeta}/icono-${tamano}.png)
    endforeach()
    add_custom_command(OUTPUT ${EMISIONES_ICO}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${carpeta}
        COMMAND ${EMISIONES_PINTOR} ${svg} ${carpeta}/icono.png 256x256 ${tamanos}
        COMMAND ${EMISIONES_CONVERT} ${pngs} ${carpeta}/icono.png ${EMISIONES_ICO}
        DEPENDS ${svg} ${EMISIONES_PINTOR}
        COMMENT "Packing the program's icon"
        VERBATIM)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/emisiones.rc.in ${carpeta}/emisiones.rc
                   @ONLY)
    target_sources(${objetivo} PRIVATE ${carpeta}/emisiones.rc)
    set_source_files_properties(${carpeta}/emisiones.rc PROPERTIES OBJECT_DEPENDS ${EMISIONES_ICO})
endfunction()

# Qt's Spanish texts (the text boxes' context menu), loaded from a translations folder beside the
# program on Windows. The .qm files are the same on every system: the host's are used, beside the
# program and beside the tests.
find_file(EMISIONES_QT_ES qtbase_es.qm PATHS /usr/share/qt6/translations NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT EMISIONES_QT_ES)
    message(FATAL_ERROR "Qt's Spanish translation is missing: make deps installs qt6-translations-l10n")
endif()
foreach(carpeta bin tests)
    file(COPY ${EMISIONES_QT_ES} DESTINATION ${PROJECT_BINARY_DIR}/${carpeta}/translations)
endforeach()
