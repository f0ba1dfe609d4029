#!/usr/bin/env bash
# Installs what is needed, builds the program, makes a demo game folder, starts
# the demo bulletin server on 127.0.0.1 and runs the program (under Xvfb when
# there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_BUILD_TESTS=OFF
cmake --build build-run -j "$(nproc)"
# Game folders to try the program on, never real ones: made afresh in the
# build folder on every run, with the asset tools and the chat tool put
# beside the program.
cmake --build build-run --target demo_game_folder >/dev/null
cat <<EOF

Demo game folders:
  $PWD/build-run/demo-game        the 2014 beta's layout
  $PWD/build-run/demo-game-today  today's layout (since 1.0)
Choose one in the program with the "..." button beside 游戏路径 (game folder).

EOF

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
