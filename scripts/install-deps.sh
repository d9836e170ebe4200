#!/usr/bin/env bash
# Installs the Debian 12 packages Tidebite builds and tests with.
# Does nothing when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri mesa-utils-bin
  libbullet-dev librecast-dev libopenal-dev
  libsqlite3-dev sqlite3 libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libtbb-dev libfreetype-dev libstb-dev libtinygltf-dev
  libkissfft-dev libfmt-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-comfortaa fonts-dejavu-core
  xvfb xauth python3 clang-format
  clang-14 libclang-rt-14-dev  # the fuzz smoke run: clang with its libFuzzer and sanitizer runtimes
  appstream desktop-file-utils  # validating the desktop entry and the metainfo
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
