#!/usr/bin/env bash
# Makes libarchive for 64-bit Windows from Debian's own sources (with
# Debian's security patches), cross-compiled with the project's mingw-w64
# toolchain: one libarchive.dll with zlib (Debian's mingw-w64 build), liblzma
# (xz-utils) and libbz2 linked into it, so that the program reads the same
# zip, 7z, rar and tar archives on Windows as on Linux. No mingw-w64 build of
# libarchive is packaged; this is the one way to have it.
#
# Installed into a cache folder outside the clone, named for a hash of what
# is built, and reused while it is complete. The folder is printed on the
# last line; a program finds it as a CMake prefix:
#
#   cmake -DCMAKE_PREFIX_PATH=<folder> ...
#
# QUILLMERE_CACHE_DIR changes the cache folder (/var/cache/quillmere).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${QUILLMERE_CACHE_DIR:-/var/cache/quillmere}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
host=x86_64-w64-mingw32

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

"$root/scripts/install-deps.sh"
# shellcheck source=lib/debian-source.sh
. "$root/scripts/lib/debian-source.sh"

# The newest source of each in the machine's release (its security fixes).
enable_debian_sources libarchive
libarchive_version="$(debian_source_version libarchive)"
xz_version="$(debian_source_version xz-utils)"
bzip2_version="$(debian_source_version bzip2)"
[ -n "$libarchive_version" ] && [ -n "$xz_version" ] && [ -n "$bzip2_version" ] ||
  { echo "windows-archive.sh: a source package is not served" >&2; exit 1; }

libarchive_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DENABLE_ZLIB=ON -DENABLE_LZMA=ON -DENABLE_BZip2=ON
  # Compression the players' archives do not use, and the programs and
  # tests of libarchive itself.
  -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_LIBB2=OFF
  -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_ZSTD=OFF -DENABLE_LIBXML2=OFF
  -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF
  -DENABLE_XATTR=OFF -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF
  -DENABLE_TEST=OFF -DENABLE_WERROR=OFF
)

hash="$( {
  echo "$libarchive_version $xz_version $bzip2_version"
  printf '%s\n' "${libarchive_options[@]}"
  cat "$toolchain" "${BASH_SOURCE[0]}"
  $host-gcc-posix --version | head -n 1
  dpkg-query -W -f='${Version}' libz-mingw-w64-dev
} | sha256sum | cut -c1-12)"
prefix="$cache/libarchive-${libarchive_version%%-*}-mingw-$hash"
stamp="$prefix/.quillmere-complete"
[ -f "$stamp" ] && { echo "$prefix"; exit 0; }

$sudo mkdir -p "$cache"
$sudo chown "$(id -u):$(id -g)" "$cache"
exec 9>"$cache/libarchive.lock"
flock 9
[ -f "$stamp" ] && { echo "$prefix"; exit 0; }

work="$(mktemp -d "$cache/libarchive-work-XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
start=$SECONDS

debian_source "bzip2=$bzip2_version" "$work/bzip2"
debian_source "xz-utils=$xz_version" "$work/xz-utils"
debian_source "libarchive=$libarchive_version" "$work/libarchive"

# bzip2 has no CMake project: its seven library sources, compiled as they are.
bzip2="$(debian_source_tree "$work/bzip2")"
mkdir -p "$prefix/include" "$prefix/lib" "$work/bzip2-build"
for source in blocksort huffman crctable randtable compress decompress bzlib; do
  $host-gcc-posix -O2 -w -D_FILE_OFFSET_BITS=64 -c "$bzip2/$source.c" -o "$work/bzip2-build/$source.o"
done
$host-ar rcs "$prefix/lib/libbz2.a" "$work/bzip2-build"/*.o
cp "$bzip2/bzlib.h" "$prefix/include/"

xz="$(debian_source_tree "$work/xz-utils")"
cmake -S "$xz" -B "$work/xz-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  >"$work/xz.log" 2>&1 || { tail -n 30 "$work/xz.log" >&2; exit 1; }
cmake --build "$work/xz-build" --target liblzma >>"$work/xz.log" 2>&1 ||
  { tail -n 30 "$work/xz.log" >&2; exit 1; }
cp "$work/xz-build/liblzma.a" "$prefix/lib/"
cp -r "$xz/src/liblzma/api/lzma" "$xz/src/liblzma/api/lzma.h" "$prefix/include/"

libarchive="$(debian_source_tree "$work/libarchive")"
# libarchive runs a test program to learn zlib's calling convention, which a
# cross build cannot run (CMake 3.25 crashes trying); 64-bit Windows has one.
cmake -S "$libarchive" -B "$work/libarchive-build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${libarchive_options[@]}" \
  -DZLIB_INCLUDE_DIR=/usr/$host/include -DZLIB_LIBRARY=/usr/$host/lib/libz.a \
  -DZLIB_WINAPI=OFF -DZLIB_WINAPI_WITH_LIB=/usr/$host/lib/libz.a \
  -DLIBLZMA_INCLUDE_DIR="$prefix/include" -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a" \
  -DBZIP2_INCLUDE_DIR="$prefix/include" -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
  -DBZIP2_LIBRARY_RELEASE="$prefix/lib/libbz2.a" \
  >"$work/libarchive.log" 2>&1 || { tail -n 30 "$work/libarchive.log" >&2; exit 1; }
cmake --build "$work/libarchive-build" >>"$work/libarchive.log" 2>&1 ||
  { tail -n 30 "$work/libarchive.log" >&2; exit 1; }
cmake --install "$work/libarchive-build" >/dev/null
# The program links the DLL; the static copies of the three would only
# confuse a later find_package.
rm -f "$prefix/lib/libarchive_static.a" "$prefix/lib/liblzma.a" "$prefix/lib/libbz2.a"
rm -rf "$prefix/include/lzma" "$prefix/include/lzma.h" "$prefix/include/bzlib.h" "$prefix/share"

touch "$stamp"
echo "windows-archive.sh: built in $((SECONDS - start)) s into $prefix" >&2
echo "$prefix"
