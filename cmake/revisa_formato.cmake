# cmake -DCLANG_FORMAT=<program> -DRAIZ=<source folder> -P revisa_formato.cmake
# Fails when any C++ file under src/, tests/, bench/ or fuzz/ differs from what the repository's .clang-format
# makes of it, and names the lines.
file(GLOB_RECURSE archivos
    "${RAIZ}/src/*.cpp" "${RAIZ}/src/*.h" "${RAIZ}/tests/*.cpp" "${RAIZ}/tests/*.h"
    "${RAIZ}/bench/*.cpp" "${RAIZ}/bench/*.h" "${RAIZ}/fuzz/*.cpp" "${RAIZ}/fuzz/*.h")
list(SORT archivos)
execute_process(
    COMMAND "${CLANG_FORMAT}" --dry-run -Werror --style=file ${archivos}
    WORKING_DIRECTORY "${RAIZ}"
    RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
    message(FATAL_ERROR "Formato: run clang-format -i on the files named above.")
endif()
list(LENGTH archivos cuantos)
message(STATUS "Formato: ${cuantos} files as .clang-format wants them")
