# Run by the `paquete` target (paquete.cmake gives the variables): lays out the program folder,
# zips it and builds the installer from it.
set(carpeta ${OBRA}/${NOMBRE})
file(REMOVE_RECURSE ${carpeta})
file(MAKE_DIRECTORY ${carpeta}/platforms ${carpeta}/styles ${carpeta}/licencias)

foreach(programa IN LISTS PROGRAMAS)
    file(COPY ${programa} DESTINATION ${carpeta})
endforeach()
# What the program loads: Qt's three modules, the compiler's runtime, the Windows platform and
# the native style. Pictures are PNG, which Qt reads without a plugin.
foreach(dll Qt6Core Qt6Gui Qt6Widgets libstdc++-6 libgcc_s_seh-1 libwinpthread-1)
    file(COPY ${QT}/bin/${dll}.dll DESTINATION ${carpeta})
endforeach()
file(COPY ${QT}/plugins/platforms/qwindows.dll DESTINATION ${carpeta}/platforms)
file(COPY ${QT}/plugins/styles/qwindowsvistastyle.dll DESTINATION ${carpeta}/styles)
# Without their symbols (the compiler's runtime comes with its debugging information): a third
# of the size.
if(STRIP)
    file(GLOB_RECURSE binarios ${carpeta}/*.exe ${carpeta}/*.dll)
    foreach(binario IN LISTS binarios)
        execute_process(COMMAND ${STRIP} --strip-unneeded ${binario} RESULT_VARIABLE estado)
        if(NOT estado EQUAL 0)
            message(FATAL_ERROR "strip failed on ${binario}")
        endif()
    endforeach()
endif()
file(COPY ${FUENTE}/dat DESTINATION ${carpeta})
file(COPY ${OBRA}/bin/translations DESTINATION ${carpeta})

# Licences: Qt's (LGPL 3, which builds on the GPL 3) and the notices of the libraries built into
# it, the compiler runtime's and mingw-w64's, and the project's own where the tree has one.
foreach(texto LGPL-3.0-only.txt GPL-3.0-only.txt debian-copyright)
    file(COPY ${QT}/licencias/${texto} DESTINATION ${carpeta}/licencias/qt)
endforeach()
foreach(paquete gcc-mingw-w64-x86-64-posix-runtime mingw-w64-common)
    if(EXISTS /usr/share/doc/${paquete}/copyright)
        configure_file(/usr/share/doc/${paquete}/copyright ${carpeta}/licencias/${paquete}.txt
                       COPYONLY)
    endif()
endforeach()
# The program's own licence, GPL 3 or later, as a Windows text file (CR LF), which the installer
# shows too.
file(READ ${FUENTE}/LICENSE licencia)
string(REPLACE "\n" "\r\n" licencia "${licencia}")
file(WRITE ${carpeta}/licencias/LICENSE.txt "${licencia}")
# emisiones-lote has libxlsxwriter (with its minizip, tmpfileplus and md5), libzip, expat and
# zlib built in, and uses CLI11: their notices.
if(BIBLIOTECAS AND "${PROGRAMAS}" MATCHES "emisiones-lote")
    file(GLOB avisos ${BIBLIOTECAS}/licencias/*-copyright)
    foreach(texto IN LISTS avisos)
        get_filename_component(nombre ${texto} NAME)
        configure_file(${texto} ${carpeta}/licencias/lote/${nombre}.txt COPYONLY)
    endforeach()
    set(aviso_lote "\r
emisiones-lote.exe y emisiones-inventario.dll (la ventana del inventario) llevan dentro\r
libxlsxwriter (BSD, con las partes minizip, tmpfileplus y md5 que incluye), libzip (BSD), expat\r
(MIT) y zlib (licencia zlib), compiladas de los paquetes fuente de Debian por el guion\r
packaging/windows/bibliotecas-mingw.sh de las fuentes de Emisiones; emisiones-lote.exe usa\r
además CLI11 (BSD): sus avisos están en la carpeta lote.\r
")
endif()
string(REGEX MATCH "6\\.[0-9]+\\.[0-9]+[^-]*-[0-9]+" qt_version "${QT}")
file(WRITE ${carpeta}/licencias/LEAME.txt
"Emisiones ${VERSION} para Windows\r
\r
Emisiones es software libre: puede redistribuirlo y modificarlo bajo los términos de la Licencia\r
Pública General de GNU, versión 3 o (a su elección) cualquier versión posterior, tal como la\r
publica la Free Software Foundation; su texto está en LICENSE.txt.\r
\r
Las bibliotecas Qt6Core.dll, Qt6Gui.dll y Qt6Widgets.dll y los complementos de las carpetas\r
platforms y styles son Qt ${qt_version} (paquete fuente qt6-base de Debian), bajo la licencia\r
LGPL 3 (qt/LGPL-3.0-only.txt, que remite a qt/GPL-3.0-only.txt); qt/debian-copyright detalla\r
los avisos de las bibliotecas que Qt lleva dentro. Puede reemplazarlas por otra compilación de\r
la misma versión de Qt. Las fuentes de Qt son las de ese paquete de Debian; el guion\r
packaging/windows/qt6-mingw.sh de las fuentes de Emisiones las compila tal como se usaron aquí.\r
\r
libstdc++-6.dll y libgcc_s_seh-1.dll son la biblioteca de ejecución de GCC (GPL 3 con la\r
excepción de biblioteca de ejecución de GCC) y libwinpthread-1.dll es de mingw-w64 (licencia\r
MIT): sus avisos están en los demás archivos de esta carpeta.\r
${aviso_lote}")

# The zip holds the folder itself, so it unpacks into one folder.
file(REMOVE ${OBRA}/${NOMBRE}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OBRA}/${NOMBRE}.zip --format=zip ${NOMBRE}
                WORKING_DIRECTORY ${OBRA} RESULT_VARIABLE estado)
if(NOT estado EQUAL 0)
    message(FATAL_ERROR "the zip was not made")
endif()

execute_process(COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8
                        -DVERSION=${VERSION} -DORIGEN=${carpeta} -DICONO=${ICONO}
                        -DSALIDA=${OBRA}/${NOMBRE}-instalador.exe
                        ${FUENTE}/packaging/windows/instalador.nsi
                RESULT_VARIABLE estado)
if(NOT estado EQUAL 0)
    message(FATAL_ERROR "makensis failed")
endif()
