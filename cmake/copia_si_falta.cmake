# cmake -DORIGEN=file -DDESTINO=file -P copia_si_falta.cmake: copies only when DESTINO is absent.
if(NOT EXISTS "${DESTINO}")
    file(COPY_FILE "${ORIGEN}" "${DESTINO}")
endif()
