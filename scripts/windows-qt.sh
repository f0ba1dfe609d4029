#!/usr/bin/env bash
# Makes a Qt kit for 64-bit Windows from Debian's own source of qt6-base (the
# same version as the Linux Qt the machine builds with), cross-compiled with
# the project's mingw-w64 toolchain and Debian's Linux Qt as the host tools.
# No Qt for Windows can be downloaded here; this is the one way to have it.
#
# The kit holds only what the program and its tests use: Core, Gui, Widgets,
# Network (Schannel TLS), Test, the windows and offscreen platform plugins
# and the image formats of the news pictures (PNG, JPEG, GIF). No SQL, D-Bus,
# OpenGL, print support, examples or tests of Qt itself.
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

configuration=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DBUILD_WITH_PCH=OFF
  # Debian's patches leave pkg-config on when cross-compiling: it would
  # find the Linux libraries.
  -DFEATURE_pkg_config=OFF
  -DFEATURE_androiddeployqt=OFF
  # Modules: Core, Gui, Widgets, Network and Test only.
  -DFEATURE_sql=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_testlib=ON
  # No OpenGL: -DFEATURE_opengl=OFF leaves dynamicgl on, which does not
  # compile with MinGW; the input switch turns both off. Direct2D needs it.
  -DINPUT_opengl=no
  -DFEATURE_direct2d=OFF
  -DFEATURE_direct2d1_1=OFF
  # QtGui builds the DirectWrite 3 font database only with Direct2D, but the
  # windows plugin would still call it: fonts through GDI, as before Qt 6.8.
  -DFEATURE_directwrite3=OFF
  -DFEATURE_vulkan=OFF
  # Qt's own code page tables serve the program: no ICU on Windows.
  -DFEATURE_icu=OFF
  # TLS through Windows' own Schannel, nothing to ship beside it.
  -DFEATURE_schannel=ON
  -DFEATURE_openssl=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_brotli=OFF
  # What Qt would build and the program does not use: about a tenth of the
  # kit's build time, and smaller DLLs to ship.
  -DFEATURE_graphicsview=OFF
  -DFEATURE_mdiarea=OFF
  -DFEATURE_calendarwidget=OFF
  -DFEATURE_datetimeedit=OFF
  -DFEATURE_wizard=OFF
  -DFEATURE_dial=OFF
  -DFEATURE_lcdnumber=OFF
  -DFEATURE_fontcombobox=OFF
  -DFEATURE_fontdialog=OFF
  -DFEATURE_colordialog=OFF
  -DFEATURE_undoview=OFF
  -DFEATURE_undogroup=OFF
  -DFEATURE_undostack=OFF
  -DFEATURE_undocommand=OFF
  -DFEATURE_toolbox=OFF
  -DFEATURE_splashscreen=OFF
  -DFEATURE_columnview=OFF
  -DFEATURE_keysequenceedit=OFF
  -DFEATURE_datawidgetmapper=OFF
  -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_scroller=OFF
  -DFEATURE_gestures=OFF
  -DFEATURE_pdf=OFF
  -DFEATURE_textodfwriter=OFF
  -DFEATURE_textmarkdownreader=OFF
  -DFEATURE_textmarkdownwriter=OFF
  -DFEATURE_movie=OFF
  -DFEATURE_systemtrayicon=OFF
  -DFEATURE_localserver=OFF
  -DFEATURE_udpsocket=OFF
  -DFEATURE_dtls=OFF
  -DFEATURE_dnslookup=OFF
  -DFEATURE_networkdiskcache=OFF
  -DFEATURE_ocsp=OFF
  -DFEATURE_sharedmemory=OFF
  -DFEATURE_systemsemaphore=OFF
  -DFEATURE_mimetype=OFF
  -DFEATURE_xmlstream=OFF
  -DFEATURE_xmlstreamreader=OFF
  -DFEATURE_xmlstreamwriter=OFF
  # Pictures: PNG, and the JPEG and GIF of news pages. FreeType stays: the
  # offscreen platform draws with it on Windows.
  -DFEATURE_png=ON
  -DFEATURE_jpeg=ON
  -DFEATURE_gif=ON
  -DFEATURE_ico=OFF
  # The third-party libraries are Qt's bundled copies, built into the Qt
  # DLLs, so no other DLL has to be shipped (mingw's zlib is not taken).
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
  -DFEATURE_system_libb2=OFF
  -DFEATURE_system_md4c=OFF
)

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
    "${configuration[@]}" >"$work/configure.log" 2>&1 || {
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
