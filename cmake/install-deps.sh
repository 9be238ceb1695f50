#!/usr/bin/env bash
# Installs the Debian packages the builds and tests need, when any is missing. As root it
# installs them; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(cmake g++ make git python3 googletest libbenchmark-dev libtinyobjloader-dev clang-14
          libclang-rt-14-dev g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
          libboost-dev nlohmann-json3-dev pkg-config chromium clang-format libfast-float-dev
          unzip)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# The browser tests need Node.js with npm; a machine that has them from elsewhere keeps its own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

needs_i386=0
for package in "${missing[@]}"; do
  case "$package" in *:i386) needs_i386=1 ;; esac
done

steps=()
if [ "$needs_i386" = 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  steps+=("dpkg --add-architecture i386")
fi
steps+=("apt-get update" "DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}")

if [ "$(id -u)" != 0 ]; then
  echo "Missing packages: ${missing[*]}. Run as root:" >&2
  printf '  %s\n' "${steps[@]}" >&2
  exit 1
fi
for step in "${steps[@]}"; do
  echo "+ $step"
  eval "$step"
done
