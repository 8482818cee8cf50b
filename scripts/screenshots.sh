#!/usr/bin/env bash
# Makes the README's screenshots of the guided tour with the headless runner.
# Needs a built tree (scripts/example.sh or scripts/test.sh first).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/quill.bmp examples/map.bmp "$work/"
top=$PWD
# quillex takes DOS names: every '/' would start an option.
(cd "$work" && "$top/build/bin/quillex" "${top//\//\\}\\examples\\tour.txt" tour.exe < /dev/null > /dev/null)
mkdir -p docs
shot() { build/bin/quillrun --headless --clock 10:05:00 --keys "$1" --screenshot "docs/$2" "$work/tour.exe"; }
shot "@10:05:01 @10:05:02" tour-window.png
shot "Tab Tab Tab Tab @10:05:01 @10:05:02" tour-link.png
shot "@10:05:01 @10:05:02 F1" tour-help.png
echo "Screenshots written to docs/"
