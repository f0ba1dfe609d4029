#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: nothing is done when all of them are already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  qt6-base-dev qt6-webengine-dev libgl-dev  # Qt Widgets, Network, Test, WebEngine
  libgtest-dev                              # GoogleTest
  fonts-noto-cjk                            # Chinese text on Linux
  xvfb xauth imagemagick                    # headless runs and screenshots
  iproute2 util-linux                       # private network namespaces in the probe tests
  clang-format
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
