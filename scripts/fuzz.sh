#!/usr/bin/env bash
# Runs the fuzz targets for the given number of seconds each.
#   bash scripts/fuzz.sh SECONDS [archive|script|bzip2|bzip2_encoder|bzip2_blocks|bzip2_decoder|vps|bmp|icon|jpeg|descriptor|deflash|registry|textmemory|textfield|events ...]
# Inputs that make a target fail are copied to tests/fuzz/findings/<target>/;
# the exit status is 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
seconds=${1:?usage: fuzz.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(archive script bzip2 bzip2_encoder bzip2_blocks bzip2_decoder vps bmp icon jpeg descriptor deflash registry textmemory textfield events)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVORELPACK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

found=0
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  log=$(mktemp)
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "tests/fuzz/corpus/$target/"* "$work/corpus/"
  echo "fuzzing $target for $seconds s"
  # The script target makes its starting folder its root, so it starts there
  # and finds its corpus and artifacts folders by relative paths.
  # Leak checks need /proc, which its root folder lacks.
  leaks=1
  [ "$target" = script ] && leaks=0
  status=0
  (cd "$work" && ASAN_OPTIONS=detect_leaks=$leaks LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0" \
      "$top/build-fuzz/bin/fuzz_$target" corpus -artifact_prefix=artifacts/ \
      -max_total_time="$seconds" -timeout=120 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -print_final_stats=1 >"$log" 2>&1) || status=$?
  grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$log" | sed "s/^/  $target /" || true
  # The fuzzer keeps slow inputs there too; only failures count.
  failures=$(find "$work/artifacts" -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*')
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ -z "$failures" ] && { [ "$status" -ne 0 ] || [ "${executed:-0}" -eq 0 ]; }; then
    found=1
    echo "  $target did not fuzz (status $status); its log ends:"
    tail -5 "$log" | sed 's/^/    /'
  fi
  if [ -n "$failures" ]; then
    found=1
    mkdir -p "tests/fuzz/findings/$target"
    cp $failures "tests/fuzz/findings/$target/"
    echo "  $target FOUND a failing input; see tests/fuzz/findings/$target and the log:"
    grep -E 'ERROR|fuzz check failed|SUMMARY' "$log" | head -5 | sed 's/^/    /'
  fi
  rm -rf "$work" "$log"
done
exit $found
