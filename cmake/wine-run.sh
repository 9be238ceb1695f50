#!/bin/sh
# Runs Windows test programs under Wine with the prefix in the build tree and Wine's own debug
# output off. ARCH is win32 or win64: the prefix is made for that and no other (without it, a
# machine with 64-bit Wine makes 64-bit prefixes), and Wine refuses a prefix of the other kind.
#   wine-run.sh ARCH PROGRAM [ARGS...]     runs one program (the cross-compiling emulator)
#   wine-run.sh ARCH --start-server DIR    prepares the prefix and starts one persistent wineserver
#   wine-run.sh ARCH --stop-server DIR     stops it
# The server is started once, before any test: test programs run in parallel, and each starting
# its own would race, leaving servers that nothing stops.
set -e
case "$1" in
  win32|win64) export WINEARCH="$1" ;;
  *) echo "wine-run.sh: the first argument is win32 or win64, not '$1'" >&2; exit 2 ;;
esac
shift
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine=$(command -v wine || command -v wine-stable || echo /usr/lib/wine/wine)
wineserver=$(command -v wineserver || command -v wineserver-stable || echo /usr/lib/wine/wineserver)

case "$1" in
  --start-server|--stop-server)
    export WINEPREFIX="${KERFMARK_WINEPREFIX:-$(cd "$2" && pwd)/wineprefix}"
    if [ "$1" = --stop-server ]; then
      "$wineserver" -k </dev/null >/dev/null 2>&1 || true
      exit 0
    fi
    mkdir -p "$WINEPREFIX"
    "$wineserver" -p </dev/null >/dev/null 2>&1
    # Wine's background services outlive the program that starts them; started here, with no
    # pipe of a test's open, CTest sees each test's output end when the test does.
    "$wine" wineboot </dev/null >/dev/null 2>&1 || true
    exit 0
    ;;
esac

program_dir=$(cd "$(dirname "$1")" && pwd)
export WINEPREFIX="${KERFMARK_WINEPREFIX:-$program_dir/wineprefix}"
exec "$wine" "$@"
