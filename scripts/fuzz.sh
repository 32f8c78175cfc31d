#!/usr/bin/env bash
# Builds the fuzz targets with clang (preset "fuzz", in build-fuzz/) and runs them two at a time,
# each for the given number of seconds (default 600):
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      targets: entry settings keys dispatch statefile
# New inputs collect in build-fuzz/corpus/TARGET, failing ones in build-fuzz/crashes/ (copy those
# into fuzz/crashes/TARGET once fixed, so that the tests replay them); the log of each run, with
# libFuzzer's final figures, is build-fuzz/fuzz-TARGET.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(entry settings keys dispatch statefile)

bash scripts/install-deps.sh all
cmake --preset fuzz
cmake --build --preset fuzz --target fuzzers

run() {
  local target=$1
  mkdir -p "build-fuzz/corpus/$target" build-fuzz/crashes
  # Qt and fontconfig keep caches for the life of the process: no leak detection.
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "build-fuzz/bin/fuzz_$target" -max_total_time="$seconds" -detect_leaks=0 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crashes/$target-" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
    >"build-fuzz/fuzz-$target.log" 2>&1 || echo "fuzz_$target stopped on a finding, see build-fuzz/fuzz-$target.log"
}

# Two at a time: the machines this runs on have two cores.
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  run "${targets[i]}" &
  first=$!
  if [ $((i + 1)) -lt ${#targets[@]} ]; then run "${targets[i + 1]}"; fi
  wait "$first"
done
for target in "${targets[@]}"; do
  echo "== $target"
  grep -E '^(stat::|#[0-9]+ +DONE)' "build-fuzz/fuzz-$target.log" || true
  grep -E '^==[0-9]+==ERROR|SUMMARY|check failed' "build-fuzz/fuzz-$target.log" | head -3 || true
done
