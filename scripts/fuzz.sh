#!/usr/bin/env bash
# fuzz.sh - run every fuzz program of a fuzz build for a bounded time, each from its seed
# corpus fuzz/corpus/NAME (and dictionary fuzz/dict/, when it has one), a few at a time.
# New inputs go to a temporary folder, never into the tree. A crash, a leak, a failed
# check or a hang fails the run; the input that did it is printed in base64, to replay:
#   base64 -d > crash.bin; build/fuzz/fuzz/NAME crash.bin
# Usage: scripts/fuzz.sh [BUILD_DIR [SECONDS_PER_PROGRAM]]; FUZZ_JOBS programs at once (2).
# FUZZ_SEED fixes libFuzzer's random seed, so that a run explores as the same run did on
# another machine (test.sh sets it); without it every run starts from a new seed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/fuzz}
seconds=${2:-30}
parallel=${FUZZ_JOBS:-2}

declare -A dicts=([fuzz_pane_ppd]=ppd [fuzz_toolkit_ppd]=ppd [fuzz_script]=script)
programs=()
for source in fuzz/*.cpp; do programs+=("$(basename "$source" .cpp)"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-run-XXXXXX")
trap 'rm -rf "$work"' EXIT

# 'run_one NAME' - one program for the time given; its log and status in $work/NAME.
run_one() {
  local name=$1 out=$work/$1 args=()
  mkdir -p "$out/corpus"
  [ -n "${dicts[$name]:-}" ] && args+=("-dict=fuzz/dict/${dicts[$name]}.dict")
  [ -n "${FUZZ_SEED:-}" ] && args+=("-seed=$FUZZ_SEED")
  local status=0
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len=16384 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$out/" "${args[@]}" \
    "$out/corpus" "fuzz/corpus/$name" >"$out/log" 2>&1 || status=$?
  echo "$status" >"$out/status"
}

for name in "${programs[@]}"; do
  if [ ! -x "$build/fuzz/$name" ]; then
    echo "fuzz: $build/fuzz/$name is not built" >&2
    exit 1
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run_one "$name" &
done
wait

failed=0
for name in "${programs[@]}"; do
  status=$(cat "$work/$name/status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} inputs in ${seconds} s, no fault"
    continue
  fi
  failed=1
  echo "fuzz: $name FAILED (exit $status); its log ends:" >&2
  tail -n 60 "$work/$name/log" >&2
  for artifact in "$work/$name"/crash-* "$work/$name"/leak-* "$work/$name"/timeout-* "$work/$name"/oom-*; do
    [ -f "$artifact" ] || continue
    echo "fuzz: $name: the input $(basename "$artifact"), in base64:" >&2
    base64 -w 0 "$artifact" >&2
    echo >&2
  done
done
exit $failed
