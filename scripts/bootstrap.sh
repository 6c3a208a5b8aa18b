#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it
# installs only what is missing, as root or through sudo.
set -euo pipefail

packages=(
  # build and tests
  cmake g++ make libgtest-dev
  # repeated builds take unchanged objects from the user's compiler cache,
  # and link with the faster linker
  ccache mold
  # packer: bzip2 in-process, and the stock tools the tests compare against
  libbz2-dev bzip2
  # packer: suffix sorting for our own bzip2 block encoder
  libdivsufsort-dev
  # fuzzing: clang with its libFuzzer runtime
  clang libclang-rt-14-dev
  # the Windows build: the mingw-w64 cross compiler, zlib built for it, and
  # wine to run the programs and tests it makes
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64
  # the tool's window system: SDL2 window, FreeType and fontconfig text with
  # metric-compatible fonts, PNG snapshots; a real X server with its core
  # fonts, its screen dump, window list and input for the window tests;
  # Google Benchmark
  pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libpng-dev xvfb xauth xfonts-base xdotool x11-apps x11-utils libbenchmark-dev
  # synthetic clicks for the click-to-pressed benchmark
  libxtst-dev
  # the X clipboard from outside the window, for the clipboard's window test
  xclip
  # a small window manager, started by the window tests: the tool's window
  # must behave under one (no second title bar, dragged by its own title,
  # minimised by its own picture)
  openbox
  # the freedesktop registration of the packer's file types: the MIME and
  # desktop-entry databases, and the tools the tests query and validate with
  # (xdg-mime reads the user's MIME database through mimetype, of the Perl
  # package)
  shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl
  # the Debian package: its build tools, and the checker run on it
  dpkg-dev debhelper fakeroot lintian libx11-dev
  # the terminal emulator that the desktop entries ask for (Terminal=true),
  # in which the opening tests see the packer's report and press Return; GLib's
  # gio, the launcher those tests and the install test open files and entries with
  xterm libglib2.0-bin
  # the tool's JPEG decoder, and the stock encoder and decoder that the tests
  # make their JPEG files with and the benchmark compares against
  libjpeg62-turbo-dev libjpeg-turbo-progs
  # other bzip2 compressors whose files the tests read, and the benchmark's
  # timers (hyperfine, GNU time for peak memory)
  pbzip2 lbzip2 hyperfine time
  # the manuals' test: man with groff's warnings, and lexgrog of the whatis
  # database
  man-db groff-base
)

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive

# The Windows build compiles its libraries from Debian's source packages, so
# apt needs the source lines of the archives it already uses. They name
# suites, not revisions: apt-get source always gets the revision served now.
apt_sources=/etc/apt/sources.list.d
if ! grep -qsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list "$apt_sources"/*.list \
     "$apt_sources"/*.sources; then
  for f in "$apt_sources"/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$f" |
      "${as_root[@]}" tee "$apt_sources/source-$(basename "$f")" >/dev/null
  done
  for f in /etc/apt/sources.list "$apt_sources"/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^deb /deb-src /p' "$f" |
      "${as_root[@]}" tee "$apt_sources/source-$(basename "$f")" >/dev/null
  done
  "${as_root[@]}" apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Windows build's own libraries, built once into the user's cache.
bash "$(dirname "$0")/windows-deps.sh" >/dev/null
