#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build, the same tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of every fuzz target. Each stage reports how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# ccache finds the objects of an earlier clone or build folder of this tree.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== stage $name took $((SECONDS - start)) s"
}

release() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j"$jobs"
  ctest --test-dir build --output-on-failure -j"$jobs"
}

# The Windows build, cross-compiled and checked under wine (needs build/).
windows() {
  VORELPACK_JOBS="$jobs" bash scripts/windows-test.sh
}

sanitized() {
  cmake -S . -B build-asan -DVORELPACK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build-asan -j"$jobs"
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

stage bootstrap bash scripts/bootstrap.sh
stage release release
stage windows windows
stage sanitized sanitized
stage fuzz bash scripts/fuzz.sh "${VORELPACK_FUZZ_SECONDS:-10}"
# Last, when nothing else runs: it installs the package on this machine and
# purges it again.
stage debian bash scripts/debian.sh
