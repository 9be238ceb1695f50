#!/usr/bin/env bash
# Checks that the release is reproducible: builds it twice, each time from a fresh clone of HEAD
# in its own scratch folder (the two paths differ, in length too), and compares the two byte for
# byte: both zips, their checksums, and both builds' DLLs. With no local changes, what `make dist`
# left in dist/ (built in this tree, with the DLLs the tests ran) must be the same bytes as well,
# and so must those DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-2}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kerfmark-check-dist.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
presets=(win32 win64)

# Builds the release of this tree's HEAD in a fresh clone at $1; only the DLLs and the packages.
build_clone() {
  git clone --quiet --no-checkout "$root" "$1"
  git -C "$1" fetch --quiet "$root" HEAD  # HEAD itself, even when detached
  git -C "$1" checkout --quiet --detach FETCH_HEAD
  echo "+ building the release in $1"
  (cd "$1" && bash cmake/dist.sh -DKERFMARK_TESTS=OFF >/dev/null)
}

# Says which files inside two differing zips differ.
explain() {
  rm -rf "$scratch/x1" "$scratch/x2"
  mkdir -p "$scratch/x1" "$scratch/x2"
  (cd "$scratch/x1" && cmake -E tar xf "$1") && (cd "$scratch/x2" && cmake -E tar xf "$2")
  diff -r "$scratch/x1" "$scratch/x2" || true
}

first=$scratch/one
second=$scratch/second-clone-elsewhere
build_clone "$first"
build_clone "$second"

status=0
released=$(cd "$first/dist" && ls)
expected_count=$((2 * ${#presets[@]} + 1))  # a zip and its .sha256 per build, and SHA256SUMS
if [ "$(echo "$released" | wc -l)" != "$expected_count" ]; then
  echo "check-dist: dist/ holds other than a zip and a .sha256 per build and SHA256SUMS:" >&2
  echo "$released" >&2
  status=1
fi
for name in $released; do
  if ! cmp "$first/dist/$name" "$second/dist/$name"; then
    echo "check-dist: the two clean builds' $name differ" >&2
    case "$name" in *.zip) explain "$first/dist/$name" "$second/dist/$name" >&2 ;; esac
    status=1
  fi
done
for preset in "${presets[@]}"; do
  # The DLL before stripping too: the module the tests load, debug info and all.
  cmp "$first/build/$preset/kerfmark.dll" "$second/build/$preset/kerfmark.dll" || status=1
  # Neither the shipped DLL nor the one the tests load (with its debug info) names its folder.
  for clone in "$first" "$second"; do
    for dll in "build/$preset/package/stage/kerfmark.dll" "build/$preset/kerfmark.dll"; do
      if grep -q -F "$clone" "$clone/$dll"; then
        echo "check-dist: $clone/$dll holds that path" >&2
        status=1
      fi
    done
  done
done
(cd "$first/dist" && sha256sum --quiet -c SHA256SUMS && cat ./*.sha256 | sha256sum --quiet -c) ||
  status=1

if [ -z "$(git status --porcelain)" ]; then
  for name in $released; do
    if [ ! -f "dist/$name" ]; then
      echo "check-dist: no dist/$name to compare (run make dist)" >&2
      status=1
    elif ! cmp "dist/$name" "$first/dist/$name"; then
      echo "check-dist: dist/$name differs from a clean build of HEAD" >&2
      case "$name" in *.zip) explain "$root/dist/$name" "$first/dist/$name" >&2 ;; esac
      status=1
    fi
  done
  for preset in "${presets[@]}"; do
    if ! cmp "build/$preset/kerfmark.dll" "$first/build/$preset/kerfmark.dll"; then
      echo "check-dist: build/$preset/kerfmark.dll, which the tests ran, differs from a clean" \
        "build" >&2
      status=1
    fi
  done
else
  echo "check-dist: local changes: dist/ not compared (the clean builds are of HEAD)"
fi

if [ "$status" = 0 ]; then
  echo "check-dist: reproduced byte for byte:"
  sed 's/^/  /' "$first/dist/SHA256SUMS"
fi
exit "$status"
