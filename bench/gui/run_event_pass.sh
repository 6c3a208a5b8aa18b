#!/usr/bin/env bash
# The event pass on the sdl backend under a private Xvfb: processor time of
# 10 seconds at rest (the program's and the X server's), then 50 clicks timed
# from the click to the pressed look on the server's screen.
#   bash bench/gui/run_event_pass.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" -j2 --target event_pass_bench >/dev/null
program=$(pwd)/$build/bin/event_pass_bench

numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$numberFile" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 100); do [ -s "$numberFile" ] && break; sleep 0.1; done
number=$(head -1 "$numberFile")
export DISPLAY=:$number VORELPACK_BACKEND=sdl

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks "$xvfb")
"$program" idle 10
after=$(ticks "$xvfb")
awk -v t=$((after - before)) -v hz="$hz" 'BEGIN { printf "X server meanwhile: %.3f s = %.2f %% of one core\n", t / hz, 100 * t / hz / 10 }'
"$program" click 50
