#!/usr/bin/env bash
# Times the packer beside tar and the bzip2 family on three data sets, many
# small files, a few big ones and one file of mixed text and random bytes,
# and prints one table of medians, ratios and peak memory.
#
#   bash bench/packer/run.sh           full data sets (takes about 40 minutes on 2 cores)
#   bash bench/packer/run.sh --quick   small data sets, for trying things out
#   bash bench/packer/run.sh --reading full data sets, only the reading of
#                                      compressed archives (unpacking and
#                                      testing; about 15 minutes)
#
# Each group of commands is timed side by side by hyperfine: the commands take
# turns, a run each per round, after a warm-up round (the table shows
# medians). Before each run, what the command writes is removed and the disk
# is synced, so that no run pays for the write-back of another. The ratio
# compares each command with the first of its group. Peak memory comes from one more run of each command
# under GNU time; for a pipeline it is that of its largest process.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
mode=full
case "${1:-}" in
  --quick) mode=quick ;;
  --reading) mode=reading ;;
  "") ;;
  *) echo "usage: $0 [--quick | --reading]" >&2; exit 2 ;;
esac

if [ "$mode" = quick ]; then
  small_files=2000 big_mib=16 mixed_mib=8 fast_runs=5 slow_runs=2
else
  small_files=20000 big_mib=128 mixed_mib=46 fast_runs=10 slow_runs=5
fi

bash "$root/scripts/bootstrap.sh"
build="$root/build-bench"
echo "building the packer (Release) in $build" >&2
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j2 --target VorelPack > /dev/null
packer="$build/bin/VorelPack"

work=$(mktemp -d "${TMPDIR:-/tmp}/vorelpack-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++17 -o "$work/makedata" "$root/bench/packer/makedata.cpp"

echo "making the data sets in $work" >&2
small="$work/small"
big="$work/big"
mixed="$work/mixed"
"$work/makedata" tree "$small/data" "$small_files"
mkdir -p "$big/data" "$mixed/data"
"$work/makedata" file "$big/data/text1.txt" "$big_mib" text
"$work/makedata" file "$big/data/text2.txt" "$big_mib" text
"$work/makedata" file "$big/data/random1.bin" "$big_mib" random
"$work/makedata" file "$big/data/random2.bin" "$big_mib" random
"$work/makedata" file "$mixed/data/mixed.bin" "$mixed_mib" mixed

load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
rows="$work/rows"
: > "$work/sizes"
: > "$rows"

# peak_mib PREPARE COMMAND: the peak resident memory of one run, in MiB.
peak_mib() {
  bash -c "$1"
  /usr/bin/time -v bash -c "$2" 2>&1 > /dev/null |
    awk -F: '/Maximum resident set size/ { printf "%.0f", $2 / 1024 }'
}

# median FILE: the median of the numbers in FILE, one per line.
median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# group SET TITLE ROUNDS LABEL PREPARE COMMAND [LABEL PREPARE COMMAND ...]
# Times the commands side by side in SET's folder and adds their rows. The
# commands take turns, one run each per round, after a first round that is
# not counted: on a shared machine whose speed drifts, every command then
# meets the same drift. Each PREPARE runs before each run of its command,
# outside the timing.
group() {
  local set=$1 title=$2 rounds=$3
  shift 3
  local labels=() prepares=() commands=()
  while [ $# -gt 0 ]; do
    labels+=("$1")
    prepares+=("$2")
    commands+=("$3")
    shift 3
  done
  echo "== $(basename "$set"): $title" >&2
  (
    cd "$set"
    local round i
    for i in "${!commands[@]}"; do : > "$work/times.$i"; done
    for round in $(seq 0 "$rounds"); do
      for i in "${!commands[@]}"; do
        hyperfine --style none --runs 1 --prepare "${prepares[$i]}" \
          --export-csv "$work/run.csv" "${commands[$i]}" > /dev/null
        [ "$round" -eq 0 ] || tail -n +2 "$work/run.csv" | cut -d, -f2 >> "$work/times.$i"
      done
      [ "$round" -eq 0 ] || echo "   round $round of $rounds done" >&2
    done
    local reference="" value
    for i in "${!commands[@]}"; do
      value=$(median "$work/times.$i")
      [ -n "$reference" ] || reference=$value
      echo "   ${labels[$i]}: median $value s" >&2
      printf '%s|%s|%s|%.2f|%.2f|%s\n' "$(basename "$set")" "$title" "${labels[$i]}" \
        "$value" "$(awk -v a="$value" -v b="$reference" 'BEGIN { print a / b }')" \
        "$(peak_mib "${prepares[$i]}" "${commands[$i]}")" >> "$rows"
    done
  )
}

# The packer's jobs for one data set: plain, and compressed.
write_jobs() {
  local set=$1
  printf 'CHDIR(%s)\nADDDIR(data)\nPACK(pack.vrp)\n' "$set" > "$set/pack.vrjob"
  printf 'CHDIR(%s)\nADDDIR(data)\nCOMPRESS=ON\nPACK(packz.vrp)\n' "$set" > "$set/packz.vrjob"
}

# Stops the run when an archive of ours does not unpack to the data set, or
# when unpacking changed the archive.
check_unpacked() {
  local set=$1 archive=$2
  rm -rf "$set/check" && mkdir "$set/check" && cp "$set/$archive" "$set/check/a.vrp"
  (cd "$set/check" && "$packer" a.vrp > /dev/null)
  diff -r "$set/data" "$set/check/data" > /dev/null ||
    { echo "$archive does not unpack to the data set" >&2; exit 1; }
  cmp -s "$set/$archive" "$set/check/a.vrp" ||
    { echo "unpacking changed $archive" >&2; exit 1; }
  rm -rf "$set/check"
}

# The archives the reading groups read, made without timing.
make_archives() {
  local set=$1
  (
    cd "$set"
    tar cf out.tar data
    bzip2 -9 -c out.tar > out.tar.bz2
    pbzip2 -9 -p2 -c out.tar > out.tar.pbz2
    lbzip2 -9 -n2 -c out.tar > out.tar.lbz2
    "$packer" pack.vrjob > /dev/null
    "$packer" packz.vrjob > /dev/null
  )
  check_unpacked "$set" packz.vrp
}

# Unpacking and testing compressed archives.
bench_reading() {
  local set=$1 fresh="rm -rf x && mkdir x && sync"
  # The packer reads the compressed archive where it lies and writes the
  # entries straight from the decoded data; the ratio is against lbzip2.
  group "$set" "unpacking, bzip2" "$slow_runs" \
    "lbzip2 -d -n2 + tar xf" "$fresh" "cd x && lbzip2 -dc -n2 ../out.tar.lbz2 | tar xf -" \
    "bzip2 -d + tar xf" "$fresh" "cd x && bzip2 -dc ../out.tar.bz2 | tar xf -" \
    "pbzip2 -d + tar xf" "$fresh" "cd x && pbzip2 -dc ../out.tar.pbz2 | tar xf -" \
    "VorelPack COMPRESS=ON archive" "$fresh" "cd x && '$packer' ../packz.vrp"
  # Reading the whole compressed archive and checking it, writing nothing:
  # the same file for all three.
  group "$set" "testing, bzip2" "$slow_runs" \
    "bzip2 -t" "sync" "bzip2 -t packz.vrp" \
    "lbzip2 -t -n2" "sync" "lbzip2 -t -n2 packz.vrp" \
    "VorelPack -test" "sync" "'$packer' -test packz.vrp"
}

bench_set() {
  local set=$1
  write_jobs "$set"
  if [ "$mode" = reading ]; then
    make_archives "$set"
    bench_reading "$set"
    return
  fi
  group "$set" "packing" "$fast_runs" \
    "tar cf" "rm -f out.tar && sync" "tar cf out.tar data" \
    "cat (floor)" "rm -f all.cat && sync" "find data -type f -print0 | xargs -0 cat > all.cat" \
    "VorelPack" "rm -f pack.vrp && sync" "'$packer' pack.vrjob"
  check_unpacked "$set" pack.vrp
  local fresh="rm -rf x && mkdir x && sync"
  group "$set" "unpacking" "$fast_runs" \
    "tar xf" "$fresh" "cd x && tar xf ../out.tar" \
    "VorelPack" "$fresh" "cd x && '$packer' ../pack.vrp"
  group "$set" "packing, bzip2" "$slow_runs" \
    "tar + bzip2 -9" "rm -f out.tar.bz2 && sync" "tar cf - data | bzip2 -9 > out.tar.bz2" \
    "tar + pbzip2 -9 -p2" "rm -f out.tar.pbz2 && sync" "tar cf - data | pbzip2 -9 -p2 > out.tar.pbz2" \
    "tar + lbzip2 -9 -n2" "rm -f out.tar.lbz2 && sync" "tar cf - data | lbzip2 -9 -n2 > out.tar.lbz2" \
    "VorelPack COMPRESS=ON" "rm -f packz.vrp && sync" "'$packer' packz.vrjob"
  check_unpacked "$set" packz.vrp
  bench_reading "$set"
  # Our archive compressed by stock bzip2 into one stream of many blocks,
  # which the unpacking decodes block by block.
  bzip2 -9 -c "$set/pack.vrp" > "$set/stock.vrp"
  check_unpacked "$set" stock.vrp
  group "$set" "unpacking, one stock bzip2 -9 stream" "$slow_runs" \
    "bzip2 -d + tar xf" "$fresh" "cd x && bzip2 -dc ../out.tar.bz2 | tar xf -" \
    "lbzip2 -d -n2 + tar xf" "$fresh" "cd x && lbzip2 -dc -n2 ../out.tar.bz2 | tar xf -" \
    "VorelPack" "$fresh" "cd x && '$packer' ../stock.vrp"
  echo "sizes of $(basename "$set"): $(du -sb "$set/data" | cut -f1) bytes of data;" \
    "bzip2 -9 $(stat -c %s "$set/out.tar.bz2"), pbzip2 $(stat -c %s "$set/out.tar.pbz2")," \
    "lbzip2 $(stat -c %s "$set/out.tar.lbz2"), VorelPack $(stat -c %s "$set/packz.vrp")" >> "$work/sizes"
}

bench_set "$small"
bench_set "$big"
bench_set "$mixed"

echo
echo "VorelPack benchmark ($mode), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(nproc) cores, $(awk -F: '/model name/ { sub(/^ +/, "", $2); print $2; exit }' /proc/cpuinfo)," \
  "$(free -g | awk '/Mem:/ { print $2 }') GiB memory;" \
  "load average at the start $load_at_start, at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "data: small = $small_files files of 1-16 KiB; big = 4 files of $big_mib MiB (2 text-like, 2 random);" \
  "mixed = 1 file of $mixed_mib MiB (stretches of text and of random bytes)"
echo
echo "| data | task | command | median s | ratio | peak MiB |"
echo "|---|---|---|---:|---:|---:|"
awk -F'|' '{ printf "| %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }' "$rows"
echo
cat "$work/sizes"
