#!/usr/bin/env bash
# Builds in release mode and prints the benchmark table: compiler and extractor
# throughput, peak memory and time as a multiple of the scan floor (with cp and
# dd beside it) for sources of 1, 16 and 128 MB, then the viewer's emulated
# instructions and writes per key, the runner's speed, and the published page's
# size and time to its first screen in headless Chromium (QUILLEX_QUILLWEB names
# another quillweb than the built one).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build-release --target quillex unquill bench_table bench_quillex bench_floor viewer_bench \
  runner_bench quillrun
quillweb=${QUILLEX_QUILLWEB:-}
if [ -z "$quillweb" ]; then
  cmake --build build-release --target quillweb
  quillweb=build-release/bin/quillweb
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/quillex-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "## Compiler and extractor"
build-release/bin/bench_table build-release/bin "$work" ${QUILLEX_BENCH_SIZES:-1 16 128}
echo
echo "## Viewer: emulated instructions and video writes per key"
build-release/bin/viewer_bench
echo
echo "## Runner: block counting beside the per-instruction reference"
build-release/bin/runner_bench
echo
echo "## Published page: size and time to the first screen"
node bench/web/page_bench.js --quillweb "$quillweb" --quillex build-release/bin/quillex \
  --unquill build-release/bin/unquill --quillrun build-release/bin/quillrun --examples examples
