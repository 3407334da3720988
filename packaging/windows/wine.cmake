# Every test program of a Windows build made on Linux runs under Wine, in a Wine prefix of this
# build (set up by the first program that runs), with Qt's DLLs and the compiler's runtime beside
# them on the program's PATH.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
get_filename_component(EMISIONES_QT_BIN "${Qt6_DIR}/../../../bin" ABSOLUTE)
set(EMISIONES_PREFIJO_WINE ${PROJECT_BINARY_DIR}/wine)
set(EMISIONES_GUION_WINE ${CMAKE_CURRENT_LIST_DIR}/wine.sh)
set(CMAKE_CROSSCOMPILING_EMULATOR
    bash ${EMISIONES_GUION_WINE} ${EMISIONES_PREFIJO_WINE} ejecuta -d ${EMISIONES_QT_BIN})
