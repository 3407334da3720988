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
# where the key is a hash of everything that shapes the build (this script, the toolchain file,
# the configure flags), so a change to any of them builds a new one beside the old.
#
# The source comes from the deb-src twins of the machine's own Debian entries in /etc/apt,
# given to apt through a private configuration with its own lists and cache: the system's
# sources and apt state are read, never written. apt checks the signatures and hashes as for
# any package.
#
# QT_TRABAJOS: parallel compile jobs (default: every core). The build runs under nice.
set -euo pipefail

aqui=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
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

clave=$( { cat "${BASH_SOURCE[0]}" "$aqui/mingw-w64.cmake"; printf '%s\n' "$version" "${opciones[@]}"; } |
  sha256sum | cut -c1-12)
destino="$cache/qt6-mingw-$version-$clave"

if [ "${1:-}" = ruta ]; then
  echo "$destino"
  exit 0
fi
if [ -f "$destino/.completo" ]; then
  echo "$destino"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache (two checkouts may ask at once); the second waits and reuses it.
exec 8>"$cache/qt6-mingw.lock"
flock 8
if [ -f "$destino/.completo" ]; then
  echo "$destino"
  exit 0
fi

inicio=$(date +%s)
trabajo="$cache/trabajo-$clave"
rm -rf "$trabajo" "$destino"
mkdir -p "$trabajo/apt/sources.list.d" "$trabajo/apt/lists/partial" "$trabajo/apt/cache/archives/partial"

# deb-src entries with the same archives, suites and keys as the machine's Debian entries (those
# whose suites are this release's), in both of apt's formats.
codigo=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
fuentes_apt=0
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  awk -v c="$codigo" '
    $1 == "deb" {
      n = 2; if ($2 ~ /^\[/) { while ($n !~ /\]$/) n++; n++ }
      if ($(n + 1) ~ ("^" c "([-/]|$)")) { $1 = "deb-src"; print }
    }' "$f"
done >"$trabajo/apt/sources.list"
[ -s "$trabajo/apt/sources.list" ] && fuentes_apt=1
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  awk -v c="$codigo" '
    function fin() {
      if (p != "" && deb && suya && activa) { printf "%s\n", p; hay = 1 }
      p = ""; deb = 0; suya = 0; activa = 1
    }
    BEGIN { activa = 1 }
    /^[ \t]*$/ { fin(); next }
    /^Types:/ { deb = ($0 ~ /[ \t]deb([ \t]|$)/); p = p "Types: deb-src\n"; next }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i ~ ("^" c "([-/]|$)")) suya = 1 }
    /^Enabled:/ { if ($2 ~ /^(no|false|0)$/) activa = 0 }
    { p = p $0 "\n" }
    END { fin(); exit !hay }' "$f" >>"$trabajo/apt/sources.list.d/emisiones.sources" && fuentes_apt=1
done
if [ "$fuentes_apt" = 0 ]; then
  echo "qt6-mingw: no Debian $codigo entry in /etc/apt to take the source package from" >&2
  exit 1
fi

apt_privado=(
  -o Dir::Etc::SourceList="$trabajo/apt/sources.list"
  -o Dir::Etc::SourceParts="$trabajo/apt/sources.list.d"
  -o Dir::State::Lists="$trabajo/apt/lists"
  -o Dir::Cache="$trabajo/apt/cache"
  -o APT::Sandbox::User="$(id -un)"
)
echo "qt6-mingw: fetching qt6-base $version source" >&2
apt-get "${apt_privado[@]}" -q update >&2
mkdir -p "$trabajo/paquete"
(cd "$trabajo/paquete" && apt-get "${apt_privado[@]}" -q --download-only source "qt6-base=$version" >&2)
dsc=$(ls "$trabajo/paquete"/qt6-base_*.dsc)
# The Debian patches are applied too: they carry the fixes Debian made to this version.
dpkg-source --no-check -x "$dsc" "$trabajo/fuente" >&2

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
