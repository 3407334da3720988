#!/usr/bin/env bash
# Runs Windows programs of the cross build under Wine, in a Wine prefix of the build's own.
#
#   wine.sh PREFIJO ejecuta [-d DIR]... EXE [ARGS...]
#       runs EXE with each DIR (Qt's bin folder...) on its PATH; the first run sets the prefix up
#   wine.sh PREFIJO prepara     only sets the prefix up and starts its server
#   wine.sh PREFIJO termina     stops the prefix's server
#
# Wine hands a Windows program none of the host's QT_* variables; a variable named WINEQT_X
# reaches it as QT_X. So each QT_* variable of the caller (the tests' QT_QPA_PLATFORM=offscreen)
# is passed on that way, together with the two Qt needs under Wine: its messages on stderr
# (instead of the debugger channel, where nobody reads them) and Wine's own fonts for the
# offscreen platform.
set -euo pipefail

prefijo=${1:?prefix}
orden=${2:?order}
shift 2

wine=${EMISIONES_WINE:-}
if [ -z "$wine" ]; then
  for w in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$w" >/dev/null 2>&1; then
      wine=$(command -v "$w")
      break
    fi
  done
fi
[ -n "$wine" ] || {
  echo "wine.sh: Wine is not installed" >&2
  exit 77
}
servidor=$(dirname "$(readlink -f "$wine")")/wineserver
[ -x "$servidor" ] || servidor=wineserver

export WINEPREFIX=$prefijo
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers: the tests need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

prepara() {
    mkdir -p "$prefijo"
    # One prefix set-up at a time (CTest may start several tests at once).
    exec 8>"$prefijo.lock"
    flock 8
    if [ ! -f "$prefijo/system.reg" ]; then
      DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1 8>&-
      # The tests draw offscreen: Wine's own desktop gets the display driver that needs no
      # display (without it, a program that starts while the desktop fails to may wait a minute).
      DISPLAY= "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f \
        </dev/null >/dev/null 2>&1 8>&-
      # A user whose environment names the C locale gets US English formats from Wine; the
      # tests expect a log written the C library's "C" way (12/22/26 15:04:05), so that user
      # has customized its regional date and time formats to those.
      case "${LC_ALL:-${LC_TIME:-${LANG:-C}}}" in
        C | C.* | POSIX)
          for valor in 'sShortDate MM/dd/yy' 'sTimeFormat HH:mm:ss'; do
            DISPLAY= "$wine" reg add 'HKCU\Control Panel\International' /v ${valor% *} \
              /d "${valor#* }" /f </dev/null >/dev/null 2>&1 8>&-
          done
          ;;
      esac
      # Until every process of the set-up has ended and the server with them.
      "$servidor" -w >/dev/null 2>&1 || true
    fi
    # The server stays up between programs (each start of a program otherwise waits for a new
    # one); it ends by itself a minute after the last program, should `termina` never run. It
    # keeps none of the caller's files open: CTest waits for every holder of a test's output.
    if "$servidor" -p60 </dev/null >/dev/null 2>&1 8>&-; then
      # A new server (one already running refuses to start). Wine's own background processes
      # (services, the desktop) start with the first program and live as long as the server:
      # started here, they hold no test's output open either.
      DISPLAY= "$wine" wineboot </dev/null >/dev/null 2>&1 8>&- || true
    fi
    flock -u 8
    exec 8>&-
}

case "$orden" in
  prepara)
    prepara
    ;;
  ejecuta)
    prepara
    camino=""
    while [ "${1:-}" = -d ]; do
      camino="$camino;Z:${2//\//\\}"
      shift 2
    done
    [ -z "$camino" ] || export WINEPATH="${camino#;}${WINEPATH:+;$WINEPATH}"
    while IFS='=' read -r nombre valor; do
      export "WINE$nombre=$valor"
    done < <(env | grep -E '^QT_[A-Z_]*=' || true)
    export WINEQT_FORCE_STDERR_LOGGING=1
    [ -n "${WINEQT_QPA_FONTDIR:-}" ] || [ ! -d /usr/share/wine/fonts ] ||
      export WINEQT_QPA_FONTDIR='Z:\usr\share\wine\fonts'
    exec "$wine" "$@"
    ;;
  termina)
    "$servidor" -k >/dev/null 2>&1 || true
    ;;
  *)
    echo "wine.sh: unknown order $orden" >&2
    exit 2
    ;;
esac
