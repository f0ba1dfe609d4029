#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: on Linux,
# as installed, for Windows under Wine, with the sanitizers and fuzzed. Each
# stage's time is printed at the end (README, "Commands").
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
timed() {
  local name="$1" start=$SECONDS
  shift
  echo "=== $name" >&2
  "$@"
  stages+=("$(printf '%-50s %4d s' "$name" $((SECONDS - start)))")
}
whole=$SECONDS

timed "install the packages" scripts/install-deps.sh
# Includes point only downward through the layers (README, "Layout").
timed "check the layers" python3 scripts/check-layers.py
# Every C++ file is formatted with the project's .clang-format.
timed "check the formatting" scripts/check-format.sh

# The Qt kit and libarchive for Windows are made from Debian's sources once
# per machine, which takes the better part of an hour on two cores when the
# cache is empty: started now at the lowest priority, they take what the
# Linux stages leave of the processors.
mkdir -p build-logs
# A process group of its own, so that a failed run stops it whole (a
# stopped kit build goes on where it stopped next time). Its new session is
# a scheduling group of its own too, where the kernel groups them, and the
# group's weight, not the processes' nice value, decides its share: both are
# lowered.
setsid nice -n 19 bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null
  scripts/windows-qt.sh && scripts/windows-archive.sh' \
  >build-logs/windows-libraries.log 2>&1 &
libraries=$!
trap 'kill -- -$libraries 2>/dev/null || true' EXIT

# The program as installed and what drives it from outside; the unit and
# panel tests are built once, with the sanitizers, below.
timed "Linux: build the program and the demo tools" bash -c '
  cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMERE_BUILD_TESTS=ON
  cmake --build build-tests --target quillmere_programs_for_outside_tests -j "$(nproc)"'
timed "Linux: end-to-end tests" \
  env QT_QPA_PLATFORM=offscreen ctest --test-dir build-tests --output-on-failure -j 2 -L outside
# Installed into a scratch DESTDIR and packaged as a .deb, each run as an
# unprivileged player.
timed "Linux: installed and packaged" scripts/test-installed.sh
# The unit and panel tests, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; then each fuzz target for 20 seconds. Both
# before the Windows stages, so that the Windows libraries' build, when it
# is not cached yet, goes on beside them.
timed "Linux: unit and panel tests, with the sanitizers" scripts/test-sanitizers.sh
timed "fuzzing" scripts/fuzz.sh 20

wait_for_libraries() {
  if ! wait "$libraries"; then
    tail -n 40 build-logs/windows-libraries.log >&2
    echo "test.sh: the Windows libraries were not made (build-logs/windows-libraries.log)" >&2
    return 1
  fi
}
timed "Windows: Qt kit and libarchive (rest)" wait_for_libraries
trap - EXIT
# Built for Windows, tested under Wine: unit and panel tests, the zip and the
# installer, the pieces without Qt, the program driven through its window.
timed "Windows: build, package and test under Wine" scripts/test-windows.sh

echo "--- stages" >&2
printf '%s\n' "${stages[@]}" >&2
echo "whole run: $(((SECONDS - whole) / 60)) min $(((SECONDS - whole) % 60)) s" >&2
