#!/usr/bin/env bash
# Builds the third-party libraries of the Windows cross build (libbz2,
# libdivsufsort, libjpeg-turbo, libpng, and GoogleTest for the tests) as
# static mingw-w64 libraries from Debian's source packages, and prints the folder that holds them (include/,
# lib/). Debian ships zlib for mingw-w64 itself (libz-mingw-w64-dev).
#
# The folder lives in the user's cache, named after this script and the
# toolchain file, and is reused while neither changes. Sources are asked for
# by package name only, so whatever revision the archive serves today is the
# one built. Everything but the final path goes to standard error.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64.cmake
triple=x86_64-w64-mingw32

key=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vorelpack
prefix=$cache/mingw-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=${VORELPACK_JOBS:-2}
mkdir -p "$cache"
work=$(mktemp -d "$cache/mingw-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Built in place (the libraries' own files name their folder); the mark of a
# complete build comes last.
stage=$prefix
rm -rf "$stage"
mkdir -p "$stage/include" "$stage/lib"

# Unpacks the named source package and prints its folder (apt-get source
# needs deb-src lines, which the bootstrap adds). The newest revision the
# index lists may already be gone from the mirror (a security update replaced
# by the next one): then the other listed revisions are tried, newest first.
fetch() {
  local package=$1 version
  mkdir -p "$work/src-$package"
  if ! (cd "$work/src-$package" && apt-get source -qq "$package" >&2); then
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V -r); do
      rm -rf "${work:?}/src-$package" && mkdir -p "$work/src-$package"
      echo "retrying $package at revision $version" >&2
      (cd "$work/src-$package" && apt-get source -qq "$package=$version" >&2) && break
    done
  fi
  local tree
  tree=$(find "$work/src-$package" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$tree" ] || { echo "no source tree for $package" >&2; exit 1; }
  echo "$tree"
}

cmake_build() {
  local source=$1
  shift
  cmake -S "$source" -B "$source/build-mingw" --toolchain "$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DBUILD_SHARED_LIBS=OFF \
    -DVORELPACK_WINDOWS_DEPS="$stage" "$@" >&2
  cmake --build "$source/build-mingw" -j"$jobs" >&2
  cmake --install "$source/build-mingw" >&2
}

# bzip2: a plain makefile for the host; the library is six C files.
src=$(fetch bzip2)
(
  cd "$src"
  for f in blocksort huffman crctable randtable compress decompress bzlib; do
    $triple-gcc-posix -O2 -D_FILE_OFFSET_BITS=64 -c "$f.c" -o "$f.o"
  done
  $triple-ar rcs "$stage/lib/libbz2.a" blocksort.o huffman.o crctable.o randtable.o \
    compress.o decompress.o bzlib.o
  cp bzlib.h "$stage/include/"
) >&2

src=$(fetch libdivsufsort)
cmake_build "$src" -DBUILD_EXAMPLES=OFF -DBUILD_DIVSUFSORT64=OFF -DUSE_OPENMP=OFF

# SIMD would need nasm; the tool decodes a few small pictures.
src=$(fetch libjpeg-turbo)
cmake_build "$src" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
  -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF

src=$(fetch libpng1.6)
cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON

# GoogleTest for the packer's unit tests as a Windows program, from the
# sources Debian ships with libgtest-dev.
cp -r /usr/src/googletest "$work/googletest"
cmake_build "$work/googletest" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON

touch "$stage/.complete"
echo "$prefix"
