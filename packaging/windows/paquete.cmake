# `paquete`: the Windows program as users get it, in the build folder:
#   emisiones-<version>-win64/           the program folder (the exe, the Qt and compiler DLLs,
#                                        the plugins it loads, the factory "dat", the licences)
#   emisiones-<version>-win64.zip        that folder zipped
#   emisiones-<version>-win64-instalador.exe
#                                        the per-user installer (NSIS), installing that folder
find_program(EMISIONES_MAKENSIS NAMES makensis)
if(NOT EMISIONES_MAKENSIS)
    message(FATAL_ERROR "NSIS (makensis) builds the installer: make deps-windows installs it")
endif()
get_filename_component(EMISIONES_QT_PREFIJO "${Qt6_DIR}/../../.." ABSOLUTE)

set(EMISIONES_PAQUETE emisiones-${PROJECT_VERSION}-win64)
set(programas $<TARGET_FILE:emisiones> $<TARGET_FILE:emisiones-inventario>)
# The batch program goes in too, when this tree has it.
if(TARGET emisiones-lote)
    list(APPEND programas $<TARGET_FILE:emisiones-lote>)
endif()
add_custom_target(paquete
    COMMAND ${CMAKE_COMMAND}
            -DFUENTE=${PROJECT_SOURCE_DIR}
            -DOBRA=${PROJECT_BINARY_DIR}
            -DQT=${EMISIONES_QT_PREFIJO}
            "-DPROGRAMAS=${programas}"
            -DICONO=${PROJECT_BINARY_DIR}/src/app/recursos_windows/emisiones.ico
            -DNOMBRE=${EMISIONES_PAQUETE}
            -DVERSION=${PROJECT_VERSION}
            -DMAKENSIS=${EMISIONES_MAKENSIS}
            -DSTRIP=${CMAKE_STRIP}
            -DBIBLIOTECAS=${EMISIONES_BIBLIOTECAS_MINGW}
            -P ${CMAKE_CURRENT_LIST_DIR}/empaqueta.cmake
    DEPENDS emisiones emisiones-inventario
    COMMENT "Packing ${EMISIONES_PAQUETE}: zip and installer"
    VERBATIM)
if(TARGET emisiones-lote)
    add_dependencies(paquete emisiones-lote)
endif()
