#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the unit and panel tests; any report
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Line tables only (-g1): a report still names each frame's file and line, and
# the build, the longest of the Linux ones, compiles and links faster.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DQUILLMERE_BUILD_TESTS=ON -DQUILLMERE_SANITIZE=ON
cmake --build build-sanitize -j "$(nproc)"

# The leaks left out, and why, are written in the suppression file; nothing of
# our own code is in it.
asan_options=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
asan_options+=:check_initialization_order=1:strict_init_order=1:detect_invalid_pointer_pairs=1
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen

if ! ASAN_OPTIONS=$asan_options \
  ctest --test-dir build-sanitize --output-on-failure -j 2 -LE webengine; then
  echo "A new-delete-type-mismatch inside libQt6WebEngineCore means the test's window" \
    "holds a web view: give the test the label webengine (see tests/app/CMakeLists.txt)." >&2
  exit 1
fi
# Chromium inside Qt WebEngine frees some of its own objects with a size that
# differs from the one it allocated; ASan can only turn that check off for
# the whole process, so it is off for the tests that show a web view, and on
# for every other test.
ASAN_OPTIONS=$asan_options:new_delete_type_mismatch=0 \
  ctest --test-dir build-sanitize --output-on-failure -j 2 -L webengine
