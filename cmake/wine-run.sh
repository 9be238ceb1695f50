#!/bin/sh
# Runs one Win32 program under Wine: the prefix lives in the build tree (the program's folder),
# Wine's own debug output is off, and one persistent wineserver serves the whole test run.
set -e
program_dir=$(cd "$(dirname "$1")" && pwd)
export WINEPREFIX="${KERFMARK_WINEPREFIX:-$program_dir/wineprefix}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
wine=$(command -v wine || command -v wine-stable || echo /usr/lib/wine/wine)
wineserver=$(command -v wineserver || command -v wineserver-stable || echo /usr/lib/wine/wineserver)
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
# Wine's background services outlive the program; started here, they hold no pipe of the
# caller's open, so CTest sees the program's output end when the program does.
"$wine" wineboot </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"
