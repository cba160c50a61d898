#!/usr/bin/env bash
# test.sh - build and run every test twice: a plain build (then its Debian package made,
# installed and removed), then a build with AddressSanitizer, UndefinedBehaviorSanitizer
# and leak detection; then a short run of every fuzz program (with clang). Any failure or any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=$(nproc)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

status=0
# The tree is kept formatted with the repository's .clang-format, by one version of
# clang-format (another version formats some constructs differently): Debian's 14,
# which scripts/deps.d/format.list installs.
clang_format=clang-format-14
echo "=== format check ($clang_format) ==="
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -d '' sources < <(git ls-files -z -- '*.c' '*.cpp' '*.h')
else
  mapfile -d '' sources < <(find . -path ./build -prune -o -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0)
fi
if ! command -v "$clang_format" >/dev/null; then
  echo "$clang_format is not installed (scripts/deps.sh installs it)." >&2
  status=1
elif ! "$clang_format" --dry-run --Werror "${sources[@]}"; then
  echo "Files differ from $clang_format's output: run $clang_format -i on them." >&2
  status=1
fi

for variant in plain asan; do
  build=build/$variant
  sanitize=OFF
  [ "$variant" = asan ] && sanitize=ON
  echo "=== $variant build ==="
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLATFORM_DEVELOPER=ON -DPLATFORM_SANITIZE=$sanitize >/dev/null
  cmake --build "$build" -j"$jobs"
  echo "=== $variant tests ==="
  if ! (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600); then
    status=1
  fi
  # The Debian package, from the plain build: made, installed, used and removed, with
  # nothing else running (scripts/check-package.sh); the machine is left as it was.
  if [ "$variant" = plain ]; then
    echo "=== package ==="
    ./scripts/check-package.sh "$build" || status=1
  fi
done
# Fuzzing, when clang is there (deps.sh installs it): every fuzz program for a bounded
# time from its seed corpus, two at a time; a crash, leak or failed check fails the run.
# 45 s each: about 4 minutes for the runs and 1 to 2 for the build on 2 cores. The seed
# is fixed, so that the run here explores what it explored where it last passed; longer
# runs with fresh seeds are scripts/fuzz.sh's own default.
if command -v clang++ >/dev/null 2>&1; then
  echo "=== fuzz build ==="
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPLATFORM_DEVELOPER=ON -DPLATFORM_FUZZ=ON -DPLATFORM_TESTS=OFF -DPLATFORM_BENCHMARKS=OFF >/dev/null
  if cmake --build build/fuzz -j"$jobs"; then
    echo "=== fuzz runs ==="
    FUZZ_SEED=${FUZZ_SEED:-20261224} ./scripts/fuzz.sh build/fuzz "${FUZZ_SECONDS:-45}" || status=1
  else
    status=1
  fi
else
  echo "=== fuzz: clang++ is not installed, the fuzz programs are skipped ==="
fi
[ $status -eq 0 ] && echo "All tests passed in both builds and the fuzz runs."
exit $status
