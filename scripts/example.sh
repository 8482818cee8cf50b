#!/usr/bin/env bash
# Sets up, builds, compiles the guided tour into a generated program and shows
# it: in quillrun's window when a display is available, otherwise as a
# screenshot of its first screen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build
mkdir -p out
cp examples/quill.bmp examples/map.bmp out/
cd out
# A fresh run replaces the earlier tour.exe; the pictures are found beside it.
rm -f tour.exe
../build/bin/quillex '..\examples\tour.txt' tour.exe < /dev/null
# The UTF-8 twin of the tour gives the same program with /u.
rm -f tour-utf8.exe
../build/bin/quillex '..\examples\tour-utf8.txt' tour-utf8.exe /u < /dev/null
cmp tour.exe tour-utf8.exe
echo "Generated program: out/tour.exe (the same from examples/tour-utf8.txt with /u)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Opening it in quillrun's window (Esc leaves)."
  ../build/bin/quillrun tour.exe || true
else
  ../build/bin/quillrun --headless --keys "@00:00:01 @00:00:02" --screenshot tour.png --scale 1 tour.exe
  echo "No display here: the first screen is in out/tour.png"
fi
