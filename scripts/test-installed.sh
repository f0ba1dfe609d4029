#!/usr/bin/env bash
# The program as a player installs it: the test build installed into a
# scratch DESTDIR, and the Debian package unpacked. Each tree's menu entry and
# software-centre description are validated, and the installed program is
# run as the unprivileged user nobody (tests/e2e/installed_test.py).
# Expects build-tests to be built (scripts/test.sh does that first).
set -euo pipefail
cd "$(dirname "$0")/.."

port=$(sed -n 's/^QUILLMERE_BULLETIN_URL:STRING=http:\/\/127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' \
  build-tests/CMakeCache.txt)
server=build-tests/tools/demo_server/quillmere-demo-server

check_tree() {
  local root=$1
  shift
  desktop-file-validate "$root"/usr/share/applications/*.desktop
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
  # The licence, machine-readable (lintian checks the package's further).
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$root"/usr/share/doc/quillmere/copyright
  grep -qx 'License: GPL-3+' "$root"/usr/share/doc/quillmere/copyright
  grep -q '<project_license>GPL-3.0-or-later</project_license>' \
    "$root"/usr/share/metainfo/*.metainfo.xml
  python3 tests/e2e/installed_test.py --root "$root" --demo-server "$server" --port "$port" \
    --failure-screenshot "$root.failure.png" "$@"
}

echo "== cmake --install into a scratch DESTDIR"
destdir=$PWD/build-tests/installed
rm -rf "$destdir"
DESTDIR=$destdir cmake --install build-tests --prefix /usr
check_tree "$destdir"

echo "== the Debian package"
scripts/package.sh
deb=$(ls build-package/quillmere_*_amd64.deb)
lintian --fail-on error --tag-display-limit 0 "$deb"
unpacked=$PWD/build-package/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
# The package is what a player installs and may start with sudo.
check_tree "$unpacked" --as-root
