#!/usr/bin/env bash
# Makes a Qt kit for 64-bit Windows from Debian's own source of qt6-base (the
# same version as the Linux Qt the machine builds with), cross-compiled with
# the project's mingw-w64 toolchain and Debian's Linux Qt as the host tools.
# No Qt for Windows can be downloaded here; this is the one way to have it.
#
# The kit holds only what the program and its tests use: Core, Gui, Widgets,
# Network (Schannel TLS), Test, the windows and offscreen platform plugins
# and the image formats of the news pictures (PNG, JPEG, GIF). No SQL, D-Bus,
# OpenGL, print support, examples or tests of Qt itself: the settings are
# in windows/qt-kit.cmake.
#
# It is installed into a cache folder outside the clone, named for a hash of
# its configuration, and reused while it is complete: a stamp file is
# written last. The path of the kit is printed on the last line; a program is
# configured with the kit's own toolchain file:
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=<kit>/lib/cmake/Qt6/qt.toolchain.cmake ...
#
# QUILLMERE_CACHE_DIR changes the cache folder (/var/cache/quillmere by
# default); QUILLMERE_JOBS the parallel jobs of the build (2). Run it at low
# priority on a shared machine: nice -n 19 scripts/windows-qt.sh
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${QUILLMERE_CACHE_DIR:-/var/cache/quillmere}"
jobs="${QUILLMERE_JOBS:-2}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
patches=("$root"/windows/qt-patches/*.patch)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

"$root/scripts/install-deps.sh"
# shellcheck source=lib/debian-source.sh
. "$root/scripts/lib/debian-source.sh"

# The host tools (moc, rcc, uic, ...) must be of the very version built.
debian_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${debian_version%%+*}"
qt_version="${qt_version%%-*}"

# The kit's configuration, as -DNAME=VALUE lines in the order of the file
# that configures it (windows/qt-kit.cmake): its name is made from these.
kit_settings="$root/windows/qt-kit.cmake"
mapfile -t configuration < <(sed -n 's/^set(\([A-Za-z0-9_]*\) \([^ ]*\) CACHE .*/-D\1=\2/p' "$kit_settings")
[ ${#configuration[@]} -gt 0 ] || { echo "windows-qt.sh: no settings in $kit_settings" >&2; exit 1; }
# A line of another form would configure the kit without naming it.
if unread="$(grep -Ev '^(#.*|[[:space:]]*|set\([A-Za-z0-9_]+ [^ ]+ CACHE [A-Z]+ ""\))$' "$kit_settings")"; then
  echo "windows-qt.sh: $kit_settings: not of the form set(NAME VALUE CACHE TYPE \"\"):" >&2
  echo "$unread" >&2
  exit 1
fi

# The kit's name changes with anything that changes what is built.
hash="$( {
  echo "$debian_version"
  printf '%s\n' "${configuration[@]}"
  cat "$toolchain" "${patches[@]}"
  x86_64-w64-mingw32-g++-posix --version | head -n 1
} | sha256sum | cut -c1-12)"
kit="$cache/qt-$qt_version-mingw-$hash"
stamp="$kit/.quillmere-kit-complete"

# The kit's toolchain file loads the one Qt was configured with, by its
# path: a copy inside the kit is loaded instead, so that the kit does not
# depend on the clone that made it.
own_toolchain() {
  local copy="$kit/lib/cmake/quillmere/mingw-w64-x86_64.cmake"
  local qt_toolchain="$kit/lib/cmake/Qt6/qt.toolchain.cmake"
  if [ ! -f "$copy" ] || grep -q '^set(__qt_initially_configured_toolchain_file "/' "$qt_toolchain"; then
    mkdir -p "$(dirname "$copy")"
    cp "$toolchain" "$copy"
    sed -i 's|^set(__qt_initially_configured_toolchain_file ".*")$|set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../quillmere/mingw-w64-x86_64.cmake")|' \
      "$qt_toolchain"
  fi
}

if [ -f "$stamp" ]; then
  own_toolchain
  echo "$kit"
  exit 0
fi

$sudo mkdir -p "$cache"
$sudo chown "$(id -u):$(id -g)" "$cache"
exec 9>"$cache/qt-kit.lock"
flock 9
if [ -f "$stamp" ]; then # made by another run while this one waited
  own_toolchain
  echo "$kit"
  exit 0
fi

source_dir="$cache/qt6-base-$debian_version-source"
debian_source "qt6-base=$debian_version" "$source_dir"
upstream="$(debian_source_tree "$source_dir")"
[ -d "$upstream" ] || { echo "windows-qt.sh: the source of qt6-base did not unpack" >&2; exit 1; }

# A copy of the source for each configuration, patched for Windows. A build
# that was stopped (it takes the better part of an hour) goes on where it
# stopped: the copy and its configuration are kept until the kit is whole.
work="$cache/qt-$qt_version-mingw-$hash-work"
rm -rf "$kit"
if [ ! -f "$work/.patched" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  cp -a "$upstream" "$work/src"
  for patch in "${patches[@]}"; do
    patch -d "$work/src" -p1 --quiet <"$patch"
  done
  touch "$work/.patched"
fi

if [ ! -f "$work/.configured" ]; then
  start=$SECONDS
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$kit" \
    -C "$kit_settings" >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    echo "windows-qt.sh: Qt did not configure; the log is $work/configure.log" >&2
    exit 1
  }
  touch "$work/.configured"
  echo "windows-qt.sh: configured in $((SECONDS - start)) s" >&2
fi

start=$SECONDS
cmake --build "$work/build" -j "$jobs"
echo "windows-qt.sh: built in $((SECONDS - start)) s" >&2

cmake --install "$work/build" >/dev/null
own_toolchain
cp "$work/configure.log" "$kit/quillmere-configure.log"
printf '%s\n' "$debian_version" "${configuration[@]}" >"$kit/quillmere-configuration.txt"
rm -rf "$work"
touch "$stamp"
echo "windows-qt.sh: installed $(du -sh "$kit" | cut -f1) into $kit" >&2
echo "$kit"
