#!/usr/bin/env bash
# Runs quillrun in its window under Xvfb, sends keys with xdotool, and checks
# that the window shows exactly the headless screen at twice its size and that
# Esc ends it with the program's exit code.
#   window_test.sh QUILLRUN WINDOW_PROGRAM
set -u
quillrun=$1
program=$2
wait_seconds=30

fail() {
  echo "window test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool import compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup.sh installs it)"
done

work=$(mktemp -d)
xvfb_pid=""
runner_pid=""
cleanup() {
  [ -n "$runner_pid" ] && kill "$runner_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The keys, once as xdotool names and once as a quillrun key script; the
# program gives each key word its own colour, Shift and Ctrl included.
xdotool_keys=(a F1 c Tab shift+Tab Return ctrl+Return shift+b 7)
script="a F1 c Tab Shift+Tab Enter Ctrl+Enter B 7"

"$quillrun" --headless --keys "$script" --screenshot "$work/expected.png" --scale 2 "$program" \
  >/dev/null || fail "the headless run failed"

# Without a display: one line that points to --headless and exit code 255,
# instead of a run that nobody sees (the bound only catches such a run).
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 10 "$quillrun" "$program" \
  >/dev/null 2>"$work/no_display.err" </dev/null
code=$?
[ "$code" -eq 255 ] || fail "without a display the exit code is $code, not 255"
grep -v "^error: XDG_RUNTIME_DIR" "$work/no_display.err" >"$work/no_display.lines" || true
[ "$(cat "$work/no_display.lines")" = "quillrun: no display for a window (use --headless)." ] ||
  fail "without a display it says: $(cat "$work/no_display.err")"

# Xvfb picks a free display itself and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x1400x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < wait_seconds * 10; i++)); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display within $wait_seconds s"
export DISPLAY=":$(head -n1 "$work/display")"

# In sanitizer builds the X11 and D-Bus libraries behind SDL leak a little at
# exit, which would change the exit code; those leaks are not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 \
  "$quillrun" "$program" >"$work/out.txt" 2>"$work/err.txt" &
runner_pid=$!

window=""
for ((i = 0; i < wait_seconds * 10; i++)); do
  window=$(xdotool search --onlyvisible --name '^quillrun ' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$runner_pid" 2>/dev/null || fail "quillrun ended before its window appeared: $(cat "$work/err.txt")"
  sleep 0.1
done
[ -n "$window" ] || fail "no quillrun window within $wait_seconds s"

xdotool windowfocus --sync "$window" || fail "cannot focus the quillrun window"
xdotool key --delay 50 "${xdotool_keys[@]}" || fail "xdotool cannot send keys"

expected_size=$(identify -format '%wx%h' "$work/expected.png")
matched=no
for ((i = 0; i < wait_seconds * 4; i++)); do
  if import -window "$window" "$work/shot.png" 2>/dev/null &&
     [ "$(identify -format '%wx%h' "$work/shot.png")" = "$expected_size" ] &&
     [ "$(compare -metric AE "$work/expected.png" "$work/shot.png" null: 2>&1)" = "0" ]; then
    matched=yes
    break
  fi
  sleep 0.25
done
if [ "$matched" != yes ]; then
  fail "the window ($(identify -format '%wx%h' "$work/shot.png" 2>/dev/null)) never showed the" \
       "headless screen ($expected_size); differing pixels:" \
       "$(compare -metric AE "$work/expected.png" "$work/shot.png" null: 2>&1)"
fi

xdotool key Escape || fail "xdotool cannot send Esc"
code=""
for ((i = 0; i < wait_seconds * 10; i++)); do
  if ! kill -0 "$runner_pid" 2>/dev/null; then
    wait "$runner_pid"
    code=$?
    break
  fi
  sleep 0.1
done
[ -n "$code" ] || fail "quillrun did not end within $wait_seconds s of Esc"
runner_pid=""
[ "$code" = 5 ] || fail "quillrun ended with $code, not the program's 5: $(cat "$work/err.txt")"
[ "$(cat "$work/out.txt")" = "bye" ] || fail "standard output was \"$(cat "$work/out.txt")\", not \"bye\""
echo "window test: the window matched the headless screen and Esc ended it with 5"
