#!/usr/bin/env bash
# The release in dist/: the package of each Windows build (kerfmark-VERSION-win32.zip and
# -win64.zip, each with its .sha256) and SHA256SUMS of both zips. dist/ is emptied first, so it
# holds this tree's packages and nothing else.
#   dist.sh [CMAKE-CONFIGURE-ARGUMENTS...]    passed to each preset's configure step
set -euo pipefail
cd "$(dirname "$0")/.."
rm -rf dist
for preset in win32 win64; do
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" --target kerfmark_dist
done
(cd dist && LC_ALL=C sha256sum -- *.zip >SHA256SUMS)
