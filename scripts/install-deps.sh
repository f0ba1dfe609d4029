#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need.
# Safe to run again: nothing is done when all of them are already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config          # build
  qt6-base-dev qt6-webengine-dev libgl-dev  # Qt Widgets, Network, Test, WebEngine
  libgtest-dev googletest                   # GoogleTest (built, and sources for Windows)
  libbenchmark-dev libxcb1-dev              # benchmarks: Google Benchmark, X client of the start-up watch and the pings
  clang-14 libclang-rt-14-dev               # fuzz targets (libFuzzer), sanitizer runtimes
  fonts-noto-cjk libfontconfig-dev          # Chinese text on Linux; its configuration read at start-up
  xvfb xauth imagemagick                    # headless runs and screenshots
  xdotool python3                           # the end-to-end test and the benchmarks drive the window
  iproute2 util-linux                       # private network namespaces in the probe tests; setpriv
  dpkg-dev lintian                          # the Debian package: dpkg-shlibdeps, its check;
                                            # apt-get source: Qt's source for the Windows kit
  desktop-file-utils appstream              # the menu entry's and the description's validators
  libarchive-dev libarchive-tools           # MOD archives; bsdtar for the install benchmark
  clang-format                              # the formatting check (scripts/check-format.sh)
)

# The Windows pieces, cross-compiled and tested under Wine. Installed without
# their recommendations (32-bit Wine, fonts, sound, Mono, Gecko), which the
# console tests do not need.
lean_packages=(
  g++-mingw-w64-x86-64-posix  # mingw-w64 for 64-bit Windows, posix thread model
  wine wine64                 # 64-bit Wine only: no i386 multiarch
  locales                     # locale sources for the tests' code page 936
  fonts-wine                  # Wine's own fonts: Qt's dialog font under Wine
  fonts-wqy-microhei          # a Chinese font Wine finds through fontconfig
  nsis                        # the Windows installer, made with makensis
  libz-mingw-w64-dev          # zlib for libarchive on Windows
)

missing_of() {
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$package"
    fi
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_lean < <(missing_of "${lean_packages[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi
if [ ${#missing_lean[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing_lean[@]}"
fi
