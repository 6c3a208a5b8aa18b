#!/usr/bin/env bash
# VorelPackTool's start beside xmessage's on a private Xvfb: the time from
# starting the program to its window showing its first drawn frame, and the
# tool's peak memory by then. Builds in Release in build-bench/ (or in the
# folder VORELPACK_BENCH_BUILD names).
#   bash bench/app/run.sh [RUNS]      (default 30 runs of each, taking turns)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-30}
bash scripts/bootstrap.sh
build=${VORELPACK_BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target VorelPackTool firstframe shipped_resources > /dev/null
bin=$(cd "$build/bin" && pwd)

scratch=$(mktemp -d)
fifo=$scratch/display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$fifo" 2> /dev/null &
server=$!
trap 'kill $server 2> /dev/null; rm -rf "$scratch"' EXIT
export DISPLAY=:$(head -n1 < "$fifo")

# The tool in a scratch start folder with a fresh store, as a user's first start.
tool() {
  (cd "$scratch" && env XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
     VORELPACK_REGISTRY="$scratch/registry.reg" VORELPACK_BACKEND=sdl \
     "$bin/firstframe" "$@" 1 "VorelPack Tool" "$bin/VorelPackTool")
}
messagebox() { "$bin/firstframe" 1 xmessage xmessage -name xmessage "VorelPack"; }

tool > /dev/null; messagebox > /dev/null  # warm-up, not counted
: > "$scratch/tool.txt"; : > "$scratch/xmessage.txt"
for ((i = 0; i < runs; ++i)); do
  tool >> "$scratch/tool.txt"
  messagebox >> "$scratch/xmessage.txt"
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
toolMs=$(cut -d' ' -f1 "$scratch/tool.txt" | median)
xmessageMs=$(cut -d' ' -f1 "$scratch/xmessage.txt" | median)
toolKiB=$(cut -d' ' -f2 "$scratch/tool.txt" | sort -n | tail -n1)
xmessageKiB=$(cut -d' ' -f2 "$scratch/xmessage.txt" | sort -n | tail -n1)
toolCpu=$(cut -d' ' -f3 "$scratch/tool.txt" | median)
xmessageCpu=$(cut -d' ' -f3 "$scratch/xmessage.txt" | median)
echo "| program | median ms to first frame | ratio | median processor ms by then | ratio | peak MiB |"
echo "|---|---:|---:|---:|---:|---:|"
awk -v x="$xmessageMs" -v c="$xmessageCpu" -v k="$xmessageKiB" \
  'BEGIN {printf "| xmessage | %.1f | 1.00 | %.1f | 1.00 | %.1f |\n", x, c, k / 1024}'
awk -v t="$toolMs" -v x="$xmessageMs" -v c="$toolCpu" -v xc="$xmessageCpu" -v k="$toolKiB" \
  'BEGIN {printf "| VorelPackTool | %.1f | %.2f | %.1f | %.2f | %.1f |\n", t, t / x, c, c / xc, k / 1024}'
echo "runs: $runs each, taking turns; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# The tool left alone after its first frame, the pointer resting over its
# window (the middle of the screen, where both sit).
rest=$(tool --rest 10 | cut -d' ' -f4)
echo "VorelPackTool at rest: $rest % of one core (10 s, after 2 s left alone)"
