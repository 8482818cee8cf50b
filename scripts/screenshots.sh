#!/usr/bin/env bash
# Makes the screenshots of the README (the guided tour, and its published page
# in headless Chromium) and of docs/language.md (one per group of commands,
# examples/language/*.txt compiled with /u) with the headless runner. Needs a
# built tree (scripts/example.sh or scripts/test.sh first) and web/node_modules
# (scripts/setup.sh); ImageMagick's convert keeps only the rows that show the
# example. QUILLEX_QUILLWEB names another quillweb than the built one.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/quill.bmp examples/map.bmp examples/language/*.txt "$work/"
top=$PWD
# quillex takes DOS names: every '/' would start an option.
(cd "$work" && "$top/build/bin/quillex" "${top//\//\\}\\examples\\tour.txt" tour.exe < /dev/null > /dev/null)
mkdir -p docs
# shot KEYS PNG PROGRAM: the screen once the keys are read, the clock at 10:05.
shot() { build/bin/quillrun --headless --clock 10:05:00 --keys "$1" --screenshot "$2" "$3"; }
shot "@10:05:01 @10:05:02" docs/tour-window.png "$work/tour.exe"
shot "Tab Tab Tab Tab @10:05:01 @10:05:02" docs/tour-link.png "$work/tour.exe"
shot "@10:05:01 @10:05:02 F1" docs/tour-help.png "$work/tour.exe"
# The tour's page as a reader first sees it, the whole browser window.
quillweb=$(realpath "${QUILLEX_QUILLWEB:-build/bin/quillweb}")
(cd "$work" && "$quillweb" tour.exe tour.html)
node tests/web/screenshot.js "$work/tour.html" "$work/web-page.png"
convert "$work/web-page.png" -colors 16 -strip "PNG8:docs/web-page.png"

# language NAME KEYS ROWS [HEIGHT]: the example NAME.txt compiled with /u, shown
# after KEYS; the title and ROWS - 1 text rows are kept. With HEIGHT (the row
# height the example sets) the status line is kept too: VGA shows 480 div
# HEIGHT - 2 text rows below the title row, and the status line under them.
language() {
  local name=$1 keys=$2 rows=$3 height=${4:-}
  (cd "$work" && "$top/build/bin/quillex" "$name.txt" "$name.exe" /u < /dev/null > /dev/null)
  shot "$keys" "$work/$name.png" "$work/$name.exe"
  if [ -n "$height" ]; then
    local status_top=$(((480 / height - 1) * height))
    convert "$work/$name.png" \( -clone 0 -crop "640x$((rows * height))+0+0" \) \
      \( -clone 0 -crop "640x$height+0+$status_top" \) -delete 0 -append +repage \
      -colors 16 -strip "PNG8:docs/language-$name.png"
  else
    convert "$work/$name.png" -crop "640x$((rows * 18))+0+0" +repage -colors 16 -strip \
      "PNG8:docs/language-$name.png"
  fi
}
language colours "@10:05:01" 3
language characters "@10:05:01" 7
language links "Tab Tab @10:05:01" 5
language keys "@10:05:01" 5
language pictures "@10:05:01" 4
language status "@10:05:01 @10:05:02" 4 20
language own-status "@10:05:01" 3 18
echo "Screenshots written to docs/"
