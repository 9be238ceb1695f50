#!/bin/sh
# Runs Win32 test programs under Wine with the prefix in the build tree and Wine's own debug
# output off.
#   wine-run.sh PROGRAM [ARGS...]     runs one program (the cross-compiling emulator)
#   wine-run.sh --start-server DIR    prepares the prefix and starts one persistent wineserver
#   wine-run.sh --stop-server DIR     stops it
# The server is started once, before any test: test programs run in parallel, and each starting
# its own would race, leaving servers that nothing stops.
set -e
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
