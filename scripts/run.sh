#!/usr/bin/env bash
# run.sh - build the Print dialog host and the JobRouting.plugin bundle, then open the
# dialog on the bundled sample printer. Arguments go to printdialog. Without a terminal,
# runs a short demonstration script and prints its events.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLATFORM_TESTS=OFF -DPLATFORM_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target printdialog JobRouting >/dev/null
if [ $# -eq 0 ] && { [ ! -t 0 ] || [ ! -t 1 ]; }; then
  echo "No terminal: running the demonstration script host/demo.script" >&2
  exec "$build/host/printdialog" --script host/demo.script
fi
exec "$build/host/printdialog" "$@"
