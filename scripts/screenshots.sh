#!/usr/bin/env bash
# Retakes README's screenshots (docs/screenshots/*.png): builds the program as
# the run command does and photographs each panel under Xvfb, against the demo
# bulletin server, with a demo game folder chosen.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMERE_BUILD_TESTS=OFF
cmake --build build-run -j "$(nproc)"

kit=build-run/tools/demo_game
python3 tests/e2e/take_screenshots.py \
  --program build-run/src/quillmere \
  --demo-server build-run/tools/demo_server/quillmere-demo-server \
  --stand-in $kit/quillmere_stand_in \
  --unpacker $kit/asset_tools/asset_unpacker.exe \
  --packer $kit/asset_tools/asset_packer.exe \
  --make-demo-game tools/demo_game/make_demo_game.py \
  --output docs/screenshots
