#!/usr/bin/env bash
# Builds the program and the benchmarks in Release and runs them under Xvfb.
# Arguments go to Google Benchmark (for example --benchmark_filter=catalogue).
# The figures and how to read them: BENCHMARKS.md.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# The program measured reads the demo bulletin server, which the benchmarks
# start on a port of their own so a running scripts/run.sh is not disturbed.
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=OFF \
  -DQUILLMERE_BUILD_BENCHMARKS=ON \
  -DQUILLMERE_BULLETIN_URL=http://127.0.0.1:18937/bulletin.html -DQUILLMERE_PROBE_HOST=127.0.0.1
cmake --build build-bench -j "$(nproc)" --target quillmere_benchmarks

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" build-bench/benchmarks/quillmere_benchmarks "$@"
