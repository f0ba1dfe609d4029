#!/usr/bin/env bash
# Builds Quillmere for 64-bit Windows on Debian and packages it:
#
#   build-windows-app/Quillmere-<version>-win64.zip        the portable folder
#   build-windows-app/Quillmere-<version>-win64-setup.exe  the installer (NSIS)
#
# The Qt kit (scripts/windows-qt.sh) and libarchive (scripts/windows-archive.sh)
# are made from Debian's sources first, once per machine. The folder holds
# what windeployqt would copy, listed below, and the script checks that every
# DLL any of its files imports is either in it or part of Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

kit="$(scripts/windows-qt.sh | tail -n 1)"
archive="$(scripts/windows-archive.sh | tail -n 1)"
build="$root/build-windows-app"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DLibArchive_INCLUDE_DIR="$archive/include" \
  -DLibArchive_LIBRARY="$archive/lib/libarchive.dll.a" \
  -DQUILLMERE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target quillmere -j "$(nproc)"

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
name="Quillmere-$version-win64"
app="$build/$name"
rm -rf "$app"
mkdir -p "$app"

host=x86_64-w64-mingw32
runtime_file() { $host-g++-posix -print-file-name="$1"; }

cp "$build/src/quillmere.exe" "$app/"
for module in Core Gui Widgets Network; do
  cp "$kit/bin/Qt6$module.dll" "$app/"
done
# The plugins Qt loads for this program: the window system, the native
# style, the news pictures and TLS through Windows' own Schannel.
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll \
  imageformats/qjpeg.dll imageformats/qgif.dll tls/qschannelbackend.dll; do
  mkdir -p "$app/$(dirname "$plugin")"
  cp "$kit/plugins/$plugin" "$app/$plugin"
done
cp "$archive/bin/libarchive.dll" "$app/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(runtime_file "$dll")" "$app/"
done
cp windows/README.txt "$app/README.txt"
# The program's licence, and the notices of what the folder carries: Qt,
# libarchive, the MinGW runtime.
cp LICENSE "$app/LICENSE.txt"
mkdir -p "$app/licenses"
cp windows/licenses/Qt.txt "$app/licenses/Qt.txt"
cp /usr/share/common-licenses/LGPL-3 "$app/licenses/LGPL-3.txt"
cp /usr/share/doc/libarchive13/copyright "$app/licenses/libarchive.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$app/licenses/GCC-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$app/licenses/MinGW-w64-runtime.txt"
find "$app" -name '*.exe' -o -name '*.dll' | xargs $host-strip --strip-unneeded

# Every DLL imported must be in the folder or be Windows' own.
python3 windows/check_imports.py "$app"

rm -f "$build/$name.zip"
(cd "$build" && zip -q -r -X "$name.zip" "$name")
echo "windows-package.sh: $build/$name.zip ($(du -sh "$build/$name.zip" | cut -f1))"

lists="$build/installer-lists"
python3 windows/installer/file_lists.py "$app" "$lists"
makensis -V2 -DAPP_DIR="$app" -DLISTS_DIR="$lists" -DVERSION="$version" \
  -DOUT_FILE="$build/$name-setup.exe" windows/installer/quillmere.nsi
echo "windows-package.sh: $build/$name-setup.exe ($(du -sh "$build/$name-setup.exe" | cut -f1))"
