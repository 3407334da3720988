# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model: the win32
# one has no <thread> or <mutex> in GCC 12). Used for Qt itself and for the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EMISIONES_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EMISIONES_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EMISIONES_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${EMISIONES_MINGW}-windres)
set(CMAKE_AR ${EMISIONES_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${EMISIONES_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# Headers and libraries only from the mingw sysroot and from the prefixes given on the command
# line (the Windows Qt); programs (moc, rcc, uic) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${EMISIONES_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
