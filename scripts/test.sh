#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Includes point only downward through the layers (README, "Layout").
python3 scripts/check-layers.py
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_BUILD_TESTS=ON
cmake --build build-tests -j "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests --output-on-failure -j 2

# Installed into a scratch DESTDIR and packaged as a .deb, each run as an
# unprivileged player.
scripts/test-installed.sh

# The Windows pieces: built for Windows with mingw-w64, tested under Wine.
cmake -S windows -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
cmake --build build-windows -j "$(nproc)"
ctest --test-dir build-windows --output-on-failure -j 2
grep -h '^\[ compared \]' build-windows/Testing/Temporary/LastTest.log || true

# The unit and panel tests again, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; then each fuzz target for 20 seconds.
scripts/test-sanitizers.sh
scripts/fuzz.sh 20
