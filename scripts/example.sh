#!/usr/bin/env bash
# Sets up, builds and compiles the bundled example into a generated program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
mkdir -p out
cd examples
yes y | ../build/bin/quillex tour.txt "..\\out\\tour.exe"
echo
echo "Generated program: out/tour.exe"
