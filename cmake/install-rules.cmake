# Installing: the program directory holds the executable and, beside it, its settings file.
if(EMISIONES_BUILD_UI)
    include(GNUInstallDirs)
    set(EMISIONES_DIR_PROGRAMA "${CMAKE_INSTALL_LIBDIR}/emisiones")
    install(TARGETS emisiones RUNTIME DESTINATION "${EMISIONES_DIR_PROGRAMA}")
    install(CODE "
        set(destino \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${EMISIONES_DIR_PROGRAMA}/dat\")
        if(NOT EXISTS \"\${destino}\")
            file(COPY_FILE \"${PROJECT_SOURCE_DIR}/dat\" \"\${destino}\")
        endif()")
endif()
