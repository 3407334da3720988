# Run as the last step of an install (install(CODE) include()s it, with EMISIONES_DIR_PROGRAMA
# set): writes instalados.txt in the program directory, the files this install has put in place
# so far, one a line, relative to the prefix, for the uninstall script beside it.
set(emisiones_base "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(emisiones_lista "${emisiones_base}/${EMISIONES_DIR_PROGRAMA}/instalados.txt")
set(emisiones_contenido "")
foreach(emisiones_archivo IN LISTS CMAKE_INSTALL_MANIFEST_FILES emisiones_lista)
    file(RELATIVE_PATH emisiones_relativo "${emisiones_base}" "${emisiones_archivo}")
    if(emisiones_relativo MATCHES "^\\.\\./" OR IS_ABSOLUTE "${emisiones_relativo}")
        message(FATAL_ERROR "Installed outside the prefix, the uninstall would miss it: "
                            "${emisiones_archivo}")
    endif()
    string(APPEND emisiones_contenido "${emisiones_relativo}\n")
endforeach()
message(STATUS "Installing: ${emisiones_lista}")
file(WRITE "${emisiones_lista}" "${emisiones_contenido}")
# cmake's own install_manifest.txt names the list too.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${emisiones_lista}")
