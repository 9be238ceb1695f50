#!/usr/bin/env bash
# Checks that the release package is reproducible: builds it twice, each time from a fresh clone
# of HEAD in its own scratch folder (the two paths differ, in length too), and compares the two
# byte for byte. With no local changes, the package `make dist` left in dist/ (built in this
# tree, with the DLL the tests ran) must be the same bytes as well, and so must that DLL.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kerfmark-check-dist.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Builds the package of this tree's HEAD in a fresh clone at $1; only the DLL and the package.
build_clone() {
  git clone --quiet --no-checkout "$root" "$1"
  git -C "$1" fetch --quiet "$root" HEAD  # HEAD itself, even when detached
  git -C "$1" checkout --quiet --detach FETCH_HEAD
  echo "+ building the package in $1"
  (cd "$1" && cmake --preset win32 -DKERFMARK_TESTS=OFF >/dev/null &&
     cmake --build --preset win32 -j "$jobs" --target kerfmark_dist >/dev/null)
}

# Says which files inside two differing zips differ.
explain() {
  mkdir -p "$scratch/x1" "$scratch/x2"
  (cd "$scratch/x1" && cmake -E tar xf "$1") && (cd "$scratch/x2" && cmake -E tar xf "$2")
  diff -r "$scratch/x1" "$scratch/x2" || true
}

first=$scratch/one
second=$scratch/second-clone-elsewhere
build_clone "$first"
build_clone "$second"

zip_name=$(cd "$first/dist" && ls ./*.zip)
zip_name=${zip_name#./}
status=0
if ! cmp "$first/dist/$zip_name" "$second/dist/$zip_name"; then
  echo "check-dist: the two clean builds differ" >&2
  explain "$first/dist/$zip_name" "$second/dist/$zip_name" >&2
  status=1
fi
cmp "$first/dist/$zip_name.sha256" "$second/dist/$zip_name.sha256" || status=1
# The DLL before stripping too: the module the win32 tests load, debug info and all.
cmp "$first/build/win32/kerfmark.dll" "$second/build/win32/kerfmark.dll" || status=1
# Neither the shipped DLL nor the one the tests load (with its debug info) names its folder.
for clone in "$first" "$second"; do
  for dll in build/win32/package/stage/kerfmark.dll build/win32/kerfmark.dll; do
    if grep -q -F "$clone" "$clone/$dll"; then
      echo "check-dist: $clone/$dll holds that path" >&2
      status=1
    fi
  done
done
(cd "$first/dist" && sha256sum --quiet -c "$zip_name.sha256") || status=1

if [ -z "$(git status --porcelain)" ]; then
  if [ ! -f "dist/$zip_name" ]; then
    echo "check-dist: no dist/$zip_name to compare (run make dist)" >&2
    status=1
  elif ! cmp "dist/$zip_name" "$first/dist/$zip_name"; then
    echo "check-dist: dist/$zip_name differs from a clean build of HEAD" >&2
    explain "$root/dist/$zip_name" "$first/dist/$zip_name" >&2
    status=1
  fi
  if ! cmp build/win32/kerfmark.dll "$first/build/win32/kerfmark.dll"; then
    echo "check-dist: build/win32/kerfmark.dll, which the tests ran, differs from a clean build" >&2
    status=1
  fi
else
  echo "check-dist: local changes: dist/ not compared (the clean builds are of HEAD)"
fi

[ "$status" = 0 ] && echo "check-dist: $zip_name reproduced byte for byte: $(cut -d' ' -f1 "$first/dist/$zip_name.sha256")"
exit "$status"
