#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (qtbase only: Core, Gui, Widgets, Test and the windows, offscreen
# and style plugins) with the mingw-w64 cross compiler, from Debian's own qt6-base source package
# of the same version as the host Qt (the cross build runs the host's moc, rcc and uic).
#
#   qt6-mingw.sh          builds it unless it is already in the cache; prints the prefix
#   qt6-mingw.sh ruta     prints the prefix without building anything
#
# The result lives outside the repository, in
#   ${EMISIONES_CACHE:-~/.cache/emisiones}/qt6-mingw-<Debian version>-<key>
# where the key is a hash of everything that shapes the build (this script, the fetch it sources,
# the toolchain file, the configure flags), so a change to any of them builds a new one beside
# the old.
#
# The source comes from Debian's own source package, fetched by fuente-debian.sh beside this
# script (a private apt configuration from the machine's own Debian entries).
#
# QT_TRABAJOS: parallel compile jobs (default: every core). The build runs under nice.
set -euo pipefail

aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=fuente-debian.sh
. "$aqui/fuente-debian.sh"
cache=${EMISIONES_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/emisiones}
trabajos=${QT_TRABAJOS:-$(nproc)}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
  echo "qt6-mingw: qt6-base-dev (the host Qt) is not installed" >&2
  exit 1
}

# Everything left at its default builds what the program and its tests use and nothing more.
# Bundled third-party libraries: none of the Linux ones exist for Windows here. Two features
# are off because this version does not build them in this setting: the tablet support needs
# the wintab header, which Debian's repack removed, and the dynamic GL loader needs OpenGL.
opciones=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_opengl=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_testlib=ON
  -DFEATURE_freetype=ON
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_libb2=OFF
  -DFEATURE_system_textmarkdownreader=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_dynamicgl=OFF
)

clave=$(clave_de "$version" "${opciones[@]}")
destino="$cache/qt6-mingw-$version-$clave"
en_cache_o_turno "$destino" "$cache/qt6-mingw.lock" "${1:-}"

inicio=$(date +%s)
trabajo="$cache/trabajo-$clave"
rm -rf "$trabajo" "$destino"
mkdir -p "$trabajo"

nombre_guion=qt6-mingw
fuente_debian "$trabajo" qt6-base "$version" "$trabajo/fuente"

# Qt keeps the toolchain file's path in its own toolchain file, used by whatever builds against
# it later: the copy inside the prefix lives as long as the prefix does.
mkdir -p "$destino"
cp "$aqui/mingw-w64.cmake" "$destino/mingw-w64.cmake"

echo "qt6-mingw: configuring (log in $trabajo/configura.log)" >&2
nice -n 10 cmake -G Ninja -S "$trabajo/fuente" -B "$trabajo/obra" \
  -DCMAKE_TOOLCHAIN_FILE="$destino/mingw-w64.cmake" -DCMAKE_INSTALL_PREFIX="$destino" \
  "${opciones[@]}" >"$trabajo/configura.log" 2>&1 || {
  tail -40 "$trabajo/configura.log" >&2
  exit 1
}
echo "qt6-mingw: building with $trabajos jobs (log in $trabajo/construye.log)" >&2
nice -n 10 cmake --build "$trabajo/obra" --parallel "$trabajos" >"$trabajo/construye.log" 2>&1 || {
  tail -40 "$trabajo/construye.log" >&2
  exit 1
}
cmake --install "$trabajo/obra" >"$trabajo/instala.log" 2>&1 || {
  tail -40 "$trabajo/instala.log" >&2
  exit 1
}

# The compiler's runtime DLLs beside Qt's: one copy of libstdc++ for Qt and the program.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  ruta=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$ruta" ] || ruta=/usr/x86_64-w64-mingw32/lib/$dll
  cp "$ruta" "$destino/bin/"
done
# The licence texts that travel with the DLLs.
mkdir -p "$destino/licencias"
find "$trabajo/fuente" -maxdepth 2 \( -name 'LICENSE*' -o -path '*/LICENSES/*' \) -type f \
  -exec cp {} "$destino/licencias/" \;
cp "$trabajo/fuente/debian/copyright" "$destino/licencias/debian-copyright" 2>/dev/null || true

echo "$(($(date +%s) - inicio)) s" >"$destino/.completo"
rm -rf "$trabajo"
echo "qt6-mingw: built in $(cat "$destino/.completo")" >&2
echo "$destino"
