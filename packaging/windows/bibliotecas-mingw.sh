#!/usr/bin/env bash
# Builds the C libraries of the batch program (emisiones-lote) for 64-bit Windows with the
# mingw-w64 cross compiler, as static libraries, from Debian's own source packages of the same
# versions as the host's: libxlsxwriter and the zlib it compresses with, and the workbook
# reader's libzip (over the same zlib) and expat. CLI11 is headers only: the host's copy
# goes in beside them.
#
#   bibliotecas-mingw.sh        builds them unless they are already in the cache; prints the prefix
#   bibliotecas-mingw.sh ruta   prints the prefix without building anything
#
# The result lives outside the repository, in
#   ${EMISIONES_CACHE:-~/.cache/emisiones}/bibliotecas-mingw-<key>
# where the key is a hash of everything that shapes the build (this script, the fetch it sources,
# the toolchain file, the package versions), so a change to any of them builds a new one.
set -euo pipefail

aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=fuente-debian.sh
. "$aqui/fuente-debian.sh"
nombre_guion=bibliotecas-mingw
cache=${EMISIONES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/emisiones}
mingw=x86_64-w64-mingw32
cc=$mingw-gcc-posix

# The source package and version of each host package (the -dev packages the Linux build uses).
fuente_de() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null || {
    echo "$nombre_guion: $1 is not installed" >&2
    exit 1
  }
}
zlib=$(fuente_de zlib1g-dev)
xlsx=$(fuente_de libxlsxwriter-dev)
cli11=$(fuente_de libcli11-dev)
zip=$(fuente_de libzip-dev)
expat=$(fuente_de libexpat1-dev)

clave=$(clave_de "$zlib" "$xlsx" "$cli11" "$zip" "$expat")
destino="$cache/bibliotecas-mingw-$clave"
en_cache_o_turno "$destino" "$cache/bibliotecas-mingw.lock" "${1:-}"

inicio=$(date +%s)
trabajo="$cache/trabajo-bibliotecas-$clave"
rm -rf "$trabajo" "$destino"
mkdir -p "$trabajo" "$destino/include" "$destino/lib" "$destino/licencias"

# The host's version of each source package or, when the archive no longer serves its source
# (a security update whose source is not on the mirror), the newest one it serves; the version
# built is written beside the licences.
fuente_servida() {
  local paquete=${1%%=*} version=${1#*=} otra
  if fuente_debian "$trabajo" "$paquete" "$version" "$trabajo/$paquete"; then
    echo "$paquete $version" >>"$destino/licencias/versiones"
    return 0
  fi
  for otra in $(apt-cache "${_apt_privado[@]}" showsrc "$paquete" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -urV); do
    [ "$otra" = "$version" ] && continue
    echo "$nombre_guion: $paquete $version is not served; building $otra" >&2
    if fuente_debian "$trabajo" "$paquete" "$otra" "$trabajo/$paquete"; then
      echo "$paquete $otra (the host has $version)" >>"$destino/licencias/versiones"
      return 0
    fi
  done
  echo "$nombre_guion: no source of $paquete can be fetched" >&2
  exit 1
}
for p in "$zlib" "$xlsx" "$zip" "$expat"; do
  fuente_servida "$p"
done

registro="$trabajo/construye.log"
falla() {
  tail -40 "$registro" >&2
  exit 1
}
echo "$nombre_guion: building (log in $registro)" >&2

# A static library from the C files given: biblioteca NAME FILES...
biblioteca() {
  local nombre=$1 f objetos=()
  shift
  for f in "$@"; do
    "$cc" -O2 -c "$f" -o "$f.o" >>"$registro" 2>&1 || falla
    objetos+=("$f.o")
  done
  "$mingw-gcc-ar-posix" rcs "$destino/lib/lib$nombre.a" "${objetos[@]}"
}

# zlib: the library's C files (Debian's source has no Windows makefile).
biblioteca z "$trabajo"/zlib/*.c
cp "$trabajo/zlib/zlib.h" "$trabajo/zlib/zconf.h" "$destino/include/"

# libxlsxwriter opens its files with Windows' wide calls (the UTF-8 name made UTF-16) only when
# built with MSVC; with mingw it falls back to fopen, which takes names in the ANSI code page and
# cannot open a folder named outside it. The same wide calls for mingw: the Windows branches
# kept, and minizip's Windows file functions built.
perl -0pi -e 's/#ifdef __MINGW32__\n#undef _WIN32\n#endif\n//g' \
  "$trabajo/libxlsxwriter/src/packager.c" "$trabajo/libxlsxwriter/src/utility.c"
perl -0pi -e 's/    if\(MSVC\)\n(        list\(APPEND LXW_SOURCES third_party\/minizip\/iowin32.c\))/    if(MSVC OR MINGW)\n$1/' \
  "$trabajo/libxlsxwriter/CMakeLists.txt"
if grep -q '__MINGW32__' "$trabajo/libxlsxwriter/src/packager.c" "$trabajo/libxlsxwriter/src/utility.c" ||
  ! grep -q 'MSVC OR MINGW' "$trabajo/libxlsxwriter/CMakeLists.txt"; then
  echo "$nombre_guion: libxlsxwriter's source is not as expected for the wide-name change" >&2
  exit 1
fi

# A library's CMake build, cross, static, installed into the prefix: con_cmake SOURCE OPTIONS...
con_cmake() {
  local fuente=$1 obra
  shift
  obra="$trabajo/obra-$(basename "$fuente")"
  cmake -G Ninja -S "$fuente" -B "$obra" \
    -DCMAKE_TOOLCHAIN_FILE="$aqui/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$destino" -DCMAKE_FIND_ROOT_PATH="$destino" -DBUILD_SHARED_LIBS=OFF \
    "$@" >>"$registro" 2>&1 || falla
  cmake --build "$obra" >>"$registro" 2>&1 || falla
  cmake --install "$obra" >>"$registro" 2>&1 || falla
}
zlib_aqui=(-DZLIB_INCLUDE_DIR="$destino/include" -DZLIB_LIBRARY="$destino/lib/libz.a")

# libxlsxwriter: against the zlib above, with its bundled minizip.
con_cmake "$trabajo/libxlsxwriter" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
  -DUSE_SYSTEM_MINIZIP=OFF "${zlib_aqui[@]}"

# libzip, for reading only: deflate through the zlib above, none of the other compressions, no
# encryption, no tools.
con_cmake "$trabajo/libzip" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_DOC=OFF "${zlib_aqui[@]}"

# expat (in the source's expat/ folder): the library alone, with UTF-8 names and texts as on
# Linux, and without DTD processing: the reader refuses any document type declaration, and
# Debian's patches test XML_DTD as a number, which only its autotools build defines.
con_cmake "$trabajo/expat/expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF \
  -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF \
  -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_BUILD_PKGCONFIG=OFF -DEXPAT_CHAR_TYPE=char -DEXPAT_DTD=OFF

# CLI11, headers only, from the host package.
cp -r /usr/include/CLI "$destino/include/"

# The licence texts of what the program links.
for p in zlib libxlsxwriter libzip expat; do
  cp "$trabajo/$p/debian/copyright" "$destino/licencias/$p-copyright"
done
cp /usr/share/doc/libcli11-dev/copyright "$destino/licencias/cli11-copyright"

echo "$(($(date +%s) - inicio)) s" >"$destino/.completo"
rm -rf "$trabajo"
echo "$nombre_guion: built in $(cat "$destino/.completo")" >&2
echo "$destino"
