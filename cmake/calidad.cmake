# The checks that CI enforces besides the tests proper, run as tests of the developer build:
# clang-format over src/, tests/, bench/ and fuzz/, and clang-tidy (the checks of .clang-tidy,
# every warning an error) over every source file of src/ with this build's compile_commands.json.
find_program(EMISIONES_CLANG_FORMAT NAMES clang-format clang-format-14)
find_program(EMISIONES_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
find_program(EMISIONES_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
if(NOT EMISIONES_CLANG_FORMAT OR NOT EMISIONES_CLANG_TIDY OR NOT EMISIONES_RUN_CLANG_TIDY)
    message(FATAL_ERROR "clang-format and clang-tidy are needed for the style checks "
                        "(make deps installs them, or configure with -DEMISIONES_REVISA_ESTILO=OFF)")
endif()
if(NOT CMAKE_EXPORT_COMPILE_COMMANDS)
    message(FATAL_ERROR "The clang-tidy check needs CMAKE_EXPORT_COMPILE_COMMANDS=ON")
endif()

add_test(NAME estilo_formato
         COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${EMISIONES_CLANG_FORMAT}
                 -DRAIZ=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/revisa_formato.cmake)

# The folders of src/ that clang-tidy holds to no warnings: all of them.
set(EMISIONES_TIDY_CARPETAS calc archivos settings ui app lote)
list(JOIN EMISIONES_TIDY_CARPETAS "|" carpetas)
# The slowest check of the suite: it gets every core the machine has.
cmake_host_system_information(RESULT EMISIONES_TIDY_TRABAJOS QUERY NUMBER_OF_LOGICAL_CORES)
# Only the program's own sources: the build folder's generated files (moc) are left out.
add_test(NAME estilo_clang_tidy
         COMMAND ${EMISIONES_RUN_CLANG_TIDY} -p ${PROJECT_BINARY_DIR}
                 -clang-tidy-binary ${EMISIONES_CLANG_TIDY} -quiet -j ${EMISIONES_TIDY_TRABAJOS}
                 "^${PROJECT_SOURCE_DIR}/src/(${carpetas})/.*\\.cpp$")
set_tests_properties(estilo_clang_tidy PROPERTIES PROCESSORS ${EMISIONES_TIDY_TRABAJOS} TIMEOUT 900)
