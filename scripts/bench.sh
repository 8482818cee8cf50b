#!/usr/bin/env bash
# Builds in release mode and prints the benchmark table: compiler and extractor
# throughput, peak memory and time as a multiple of the scan floor (with cp and
# dd beside it) for sources of 1, 16 and 128 MB, then the viewer's emulated
# instructions per key.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-release --target quillex unquill bench_table bench_quillex bench_floor viewer_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/quillex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "## Compiler and extractor"
build-release/bin/bench_table build-release/bin "$work" ${QUILLEX_BENCH_SIZES:-1 16 128}
if [ -x build-release/bin/viewer_bench ]; then
  echo
  echo "## Viewer: emulated instructions"
  build-release/bin/viewer_bench
fi
