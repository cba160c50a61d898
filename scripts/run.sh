#!/usr/bin/env bash
# run.sh - build the Print dialog host, its bundles and the maker's filter, then open the
# dialog on the bundled sample printer (--sample: no print server needed). Arguments, if
# any, go to printdialog instead. Without a terminal, runs a short demonstration script
# and prints its events.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLATFORM_TESTS=OFF -DPLATFORM_BENCHMARKS=OFF >/dev/null
# Everything that `cmake --install "$build"` installs (the programs, both bundles, the
# filter and the seal-key program): with the tests and benchmarks off, that is all.
cmake --build "$build" -j"$(nproc)" >/dev/null
if [ $# -eq 0 ] && { [ ! -t 0 ] || [ ! -t 1 ]; }; then
  echo "No terminal: running the demonstration script host/script/demo.script" >&2
  # The sample printer sends nothing; its status 5 says so, and is this demo's success.
  "$build/host/printdialog" --sample --script host/script/demo.script || [ $? -eq 5 ]
  exit
fi
[ $# -eq 0 ] && set -- --sample
exec "$build/host/printdialog" "$@"
