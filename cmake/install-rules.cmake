# Installing for one user: the program writes its settings file and its log beside itself, so it
# goes under a prefix the user can write, ~/.local unless another prefix is given.
if(NOT EMISIONES_BUILD_UI)
    return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND DEFINED ENV{HOME})
    set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/.local" CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)

# The program directory: the executable and, only when none is there yet, the settings file.
set(EMISIONES_DIR_PROGRAMA "${CMAKE_INSTALL_LIBDIR}/emisiones")
install(TARGETS emisiones RUNTIME DESTINATION "${EMISIONES_DIR_PROGRAMA}")
# The inventory window's module, which the program loads from beside itself.
install(TARGETS emisiones-inventario LIBRARY DESTINATION "${EMISIONES_DIR_PROGRAMA}")
install(CODE "
    set(destino \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${EMISIONES_DIR_PROGRAMA}/dat\")
    if(NOT EXISTS \"\${destino}\")
        message(STATUS \"Installing: \${destino}\")
        file(COPY_FILE \"${PROJECT_SOURCE_DIR}/dat\" \"\${destino}\")
    else()
        message(STATUS \"Keeping the saved settings: \${destino}\")
    endif()")

# A launcher on the PATH, the menu entry and the icon in the icon theme. The launcher finds the
# program relative to itself; the menu entry needs the absolute path, so it is written when the
# install runs, under the prefix that install is given.
file(RELATIVE_PATH EMISIONES_DESDE_BIN "/${CMAKE_INSTALL_BINDIR}" "/${EMISIONES_DIR_PROGRAMA}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/emisiones.sh.in
               ${PROJECT_BINARY_DIR}/packaging/emisiones @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/emisiones DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(CODE "
    set(EMISIONES_LANZADOR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/emisiones\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/emisiones.desktop.in\"
                   \"${PROJECT_BINARY_DIR}/packaging/emisiones.desktop\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/packaging/emisiones.desktop
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
# The inventory window's own entry: the same program with --inventario, and the file the desktop
# opens with it (a CSV or a workbook dropped on the entry, or "Abrir con").
install(CODE "
    set(EMISIONES_LANZADOR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/emisiones\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/emisiones-inventario.desktop.in\"
                   \"${PROJECT_BINARY_DIR}/packaging/emisiones-inventario.desktop\" @ONLY)")
install(FILES ${PROJECT_BINARY_DIR}/packaging/emisiones-inventario.desktop
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES ${PROJECT_SOURCE_DIR}/src/ui/comun/recursos/icono.svg
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME emisiones.svg)

# The batch program beside the wizard, reading the same settings file, and its launcher.
if(TARGET emisiones-lote)
    install(TARGETS emisiones-lote RUNTIME DESTINATION "${EMISIONES_DIR_PROGRAMA}")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/emisiones-lote.sh.in
                   ${PROJECT_BINARY_DIR}/packaging/emisiones-lote @ONLY)
    install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/emisiones-lote
            DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()

# The uninstall, which needs neither the sources nor this build: a script in the program
# directory removes the files named in instalados.txt beside it. The list is written by the last
# install rule of the project (deferred to the end of the configuration, so any rule added later,
# here or in a subdirectory, comes before it) from the files the install has put in place. The
# settings file is copied, not installed, so it is not in the list and stays, as the log does.
file(RELATIVE_PATH EMISIONES_HASTA_PREFIJO "/${EMISIONES_DIR_PROGRAMA}" "/")
configure_file(${PROJECT_SOURCE_DIR}/packaging/desinstala.sh.in
               ${PROJECT_BINARY_DIR}/packaging/desinstala @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/desinstala
        DESTINATION "${EMISIONES_DIR_PROGRAMA}")
function(emisiones_escribe_lista_de_instalados)
    install(CODE "
        set(EMISIONES_DIR_PROGRAMA \"${EMISIONES_DIR_PROGRAMA}\")
        include(\"${PROJECT_SOURCE_DIR}/cmake/lista_instalados.cmake\")")
endfunction()
cmake_language(DEFER CALL emisiones_escribe_lista_de_instalados)
