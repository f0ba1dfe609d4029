#!/usr/bin/env bash
# Builds Quillmere for 64-bit Windows on Debian and tests it under Wine:
#  1. the unit and panel tests, built for Windows against the Qt kit, on Qt's
#     offscreen platform (those of the browser engine are not built: MinGW
#     has no Qt WebEngine);
#  2. the portable zip and the installer (scripts/windows-package.sh);
#  3. the Windows pieces without Qt, the installer, and the packaged program
#     driven through its window on a virtual display, with the demo server
#     and demo game tools of the Linux build (build-tests, made first by
#     scripts/test.sh).
# The Qt kit and libarchive are made from Debian's sources on the first run
# and kept in /var/cache/quillmere.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
kit="$(scripts/windows-qt.sh | tail -n 1)"
archive="$(scripts/windows-archive.sh | tail -n 1)"
kit_options=(
  -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake"
  -DLibArchive_INCLUDE_DIR="$archive/include"
  -DLibArchive_LIBRARY="$archive/lib/libarchive.dll.a"
)

# No optimisation and no debug information: the test executables link the
# whole program statically, and compile and link fastest so.
cmake -S . -B build-windows-tests -G Ninja -DCMAKE_BUILD_TYPE= "${kit_options[@]}" \
  -DQUILLMERE_BUILD_TESTS=ON >/dev/null
cmake --build build-windows-tests -j "$jobs"
# Wine makes the hidden window of Qt's event loop on an X display.
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  ctest --test-dir build-windows-tests --output-on-failure -j 2

scripts/windows-package.sh

cmake -S windows -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLMERE_WINDOWS_APP_BUILD="$PWD/build-windows-app" \
  -DQUILLMERE_LINUX_BUILD="$PWD/build-tests" >/dev/null
cmake --build build-windows -j "$jobs"
ctest --test-dir build-windows --output-on-failure -j 2
grep -h '^\[ compared \]' build-windows/Testing/Temporary/LastTest.log || true
