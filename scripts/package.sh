#!/usr/bin/env bash
# Builds the Debian package: build-package/quillmere_<version>_amd64.deb.
# Release build, installed under /usr, the executable in /usr/games as
# Debian has it for its section games; the package's dependencies are read
# off the executable and the web views module by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_BINDIR=games -DQUILLMERE_BUILD_TESTS=OFF
cmake --build build-package --target quillmere quillmere_webviews quillmere_documents \
  -j "$(nproc)"
rm -f build-package/quillmere_*.deb
(cd build-package && cpack -G DEB)
ls build-package/quillmere_*_amd64.deb
