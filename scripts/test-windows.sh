#!/usr/bin/env bash
# Builds Quillmere for 64-bit Windows on Debian and tests it under Wine:
#  1. the portable zip and the installer, made by CPack from a Release build
#     (scripts/windows-package.sh, build-windows-app);
#  2. the project configured for Windows with its tests (build-windows-tests),
#     which runs under Wine: the unit and panel tests on Qt's offscreen
#     platform (those of the browser engine are not built: MinGW has no Qt
#     WebEngine), the Windows pieces without Qt, the installer made from
#     stand-ins, and the packaged program driven through its window on a
#     virtual display, with the demo server and demo game tools of the Linux
#     build (build-tests, made first by scripts/test.sh).
# The Qt kit and libarchive are made from Debian's sources on the first run
# and kept in /var/cache/quillmere.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
scripts/windows-package.sh

kit="$(scripts/windows-qt.sh | tail -n 1)"
archive="$(scripts/windows-archive.sh | tail -n 1)"
# No optimisation and no debug information: the test executables link the
# whole program statically, and compile and link fastest so.
cmake -S . -B build-windows-tests -G Ninja -DCMAKE_BUILD_TYPE= \
  -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DLibArchive_INCLUDE_DIR="$archive/include" \
  -DLibArchive_LIBRARY="$archive/lib/libarchive.dll.a" \
  -DQUILLMERE_BUILD_TESTS=ON \
  -DQUILLMERE_WINDOWS_APP_BUILD="$PWD/build-windows-app" \
  -DQUILLMERE_LINUX_BUILD="$PWD/build-tests" >/dev/null
cmake --build build-windows-tests -j "$jobs"
# Wine makes the hidden window of Qt's event loop on an X display.
xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  ctest --test-dir build-windows-tests --output-on-failure -j 2
grep -h '^\[ compared \]' build-windows-tests/Testing/Temporary/LastTest.log || true
