#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite through CTest: the ordinary
# build, the same suite (less the browser tests) built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and bounded runs of the fuzz targets (built with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

echo "== Build and tests"
cmake -S . -B build -G Ninja -DQUILLEX_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Sanitizer build and tests"
# The build runs test programs too (to list their tests): the same suppressions.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
cmake -S . -B build-sanitize -G Ninja -DQUILLEX_SANITIZE=ON -DQUILLEX_WERROR=ON -DQUILLEX_WEB_TESTS=OFF
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
unset LSAN_OPTIONS

echo "== Fuzz targets, bounded runs"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQUILLEX_FUZZ=ON -DQUILLEX_WERROR=ON
# Only the fuzz targets: the instrumented libraries link into nothing else.
cmake --build build-fuzz --target compile_pass_fuzz extractor_fuzz extractor_fuzz_seeds viewer_fuzz
ctest --test-dir build-fuzz --output-on-failure -R '_fuzz_run$'
