#!/usr/bin/env bash
# Installs what is needed, builds the program, starts the demo bulletin server
# on 127.0.0.1 and runs the program (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_BUILD_TESTS=OFF
cmake --build build-run -j "$(nproc)"

build-run/tools/demo_server/quillmere-demo-server --port 18936 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT

# Chromium, under Qt WebEngine, will not start its sandbox as root.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  build-run/src/quillmere
else
  xvfb-run -a -s "-screen 0 1280x800x24" build-run/src/quillmere
fi
