#!/usr/bin/env bash
# Builds Quillmere for 64-bit Windows on Debian, in Release, and packages it
# with CPack (windows/CMakeLists.txt, windows/package.cmake):
#
#   build-windows-app/Quillmere-<version>-win64.zip        the portable folder
#   build-windows-app/Quillmere-<version>-win64-setup.exe  the installer (NSIS)
#
# The Qt kit (scripts/windows-qt.sh) and libarchive (scripts/windows-archive.sh)
# are made from Debian's sources first, once per machine.
set -euo pipefail
cd "$(dirname "$0")/.."

kit="$(scripts/windows-qt.sh | tail -n 1)"
archive="$(scripts/windows-archive.sh | tail -n 1)"
build="$PWD/build-windows-app"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DLibArchive_INCLUDE_DIR="$archive/include" \
  -DLibArchive_LIBRARY="$archive/lib/libarchive.dll.a" \
  -DQUILLMERE_BUILD_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
# Only the program: the install, and so cpack, builds nothing else (the demo
# tools of the project are not packaged).
cmake --build "$build" --target quillmere -j "$(nproc)"
rm -f "$build"/Quillmere-*-win64.zip "$build"/Quillmere-*-win64-setup.exe
(cd "$build" && cpack)
ls -sh "$build"/Quillmere-*-win64.zip "$build"/Quillmere-*-win64-setup.exe
