# Shared by the scripts that build Debian source packages for Windows (qt6-mingw.sh,
# bibliotecas-mingw.sh); sourced, not run.
#
#   fuente_debian TRABAJO PAQUETE VERSION DESTINO
#
# fetches the source package PAQUETE=VERSION and unpacks it, with Debian's patches applied, into
# DESTINO. The source comes from the deb-src twins of the machine's own Debian entries in
# /etc/apt, given to apt through a private configuration with its own lists and cache under
# TRABAJO/apt (made on the first call, reused by the next ones): the system's sources and apt
# state are read, never written. apt checks the signatures and hashes as for any package.
# Messages go to standard error, prefixed with $nombre_guion.
#
#   clave_de LINEA...
#
# prints the cache key of a build: a hash of the calling script, this file, the toolchain file
# and the lines given (versions, flags), so that a change to any of them builds a new one.
#
#   en_cache_o_turno DESTINO CANDADO [ruta]
#
# prints DESTINO and ends the script when "ruta" is given or DESTINO holds a finished build;
# otherwise takes the lock file CANDADO (one build at a time per cache: two checkouts may ask at
# once, and the second waits and then reuses the first's build) and returns, for the build.

# The private apt configuration under $1/apt, with its lists up to date.
_fuente_debian_apt() {
  local trabajo=$1
  if [ -f "$trabajo/apt/.listo" ]; then
    return 0
  fi
  mkdir -p "$trabajo/apt/sources.list.d" "$trabajo/apt/lists/partial" \
    "$trabajo/apt/cache/archives/partial"

  # deb-src entries with the same archives, suites and keys as the machine's Debian entries
  # (those whose suites are this release's), in both of apt's formats.
  local codigo f fuentes_apt=0
  codigo=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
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
    echo "$nombre_guion: no Debian $codigo entry in /etc/apt to take the source packages from" >&2
    return 1
  fi
  apt-get "${_apt_privado[@]}" -q update >&2
  touch "$trabajo/apt/.listo"
}

fuente_debian() {
  local trabajo=$1 paquete=$2 version=$3 destino=$4
  _apt_privado=(
    -o Dir::Etc::SourceList="$trabajo/apt/sources.list"
    -o Dir::Etc::SourceParts="$trabajo/apt/sources.list.d"
    -o Dir::State::Lists="$trabajo/apt/lists"
    -o Dir::Cache="$trabajo/apt/cache"
    -o APT::Sandbox::User="$(id -un)"
  )
  _fuente_debian_apt "$trabajo" || return 1
  echo "$nombre_guion: fetching $paquete $version source" >&2
  local descarga="$trabajo/paquete-$paquete"
  rm -rf "$descarga"
  mkdir -p "$descarga"
  (cd "$descarga" && apt-get "${_apt_privado[@]}" -q --download-only source "$paquete=$version" >&2) ||
    return 1
  local dsc
  dsc=$(ls "$descarga/${paquete}"_*.dsc) || return 1
  # The Debian patches are applied too: they carry the fixes Debian made to this version.
  dpkg-source --no-check -x "$dsc" "$destino" >&2 || return 1
  rm -rf "$descarga"
}

clave_de() {
  local aqui_fuente
  aqui_fuente=$(dirname "${BASH_SOURCE[0]}")
  {
    cat "${BASH_SOURCE[1]}" "${BASH_SOURCE[0]}" "$aqui_fuente/mingw-w64.cmake"
    printf '%s\n' "$@"
  } | sha256sum | cut -c1-12
}

en_cache_o_turno() {
  local destino=$1 candado=$2 orden=${3:-}
  if [ "$orden" = ruta ] || [ -f "$destino/.completo" ]; then
    echo "$destino"
    exit 0
  fi
  mkdir -p "$(dirname "$candado")"
  exec 8>"$candado"
  flock 8
  if [ -f "$destino/.completo" ]; then
    echo "$destino"
    exit 0
  fi
}
