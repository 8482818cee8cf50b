#!/usr/bin/env bash
# Runs quillrun in its window under Xvfb and checks, with xdotool and
# ImageMagick: without a display one line and 255; on a small screen the window
# at scale 1, centred, showing exactly the headless screen after keys, and Esc
# ending it with the program's code; on a large screen the largest whole scale
# that fits, the picture kept in aspect when the window is resized, --scale,
# and the window sized and centred again at each change of the video mode.
#   window_test.sh QUILLRUN PROGRAM_DIR   (window.exe and modes.exe in it)
set -u
quillrun=$1
programs=$2
# Every wait is for a condition; the bound only ends a broken run, and is
# generous for a loaded machine.
wait_seconds=60

fail() {
  echo "window test: $*" >&2
  exit 1
}

for tool in Xvfb xdotool import compare identify convert; do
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

# wait_for WHAT COMMAND...: runs the command until it succeeds.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + wait_seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: not within $wait_seconds s"
    if [ -n "$runner_pid" ] && ! kill -0 "$runner_pid" 2>/dev/null; then
      "$@" && return 0
      fail "$what: quillrun ended: $(cat "$work/err.txt")"
    fi
    sleep 0.1
  done
}

# start_screen WxH: an X server of that size, as DISPLAY.
start_screen() {
  stop_screen
  rm -f "$work/display"
  # Xvfb picks a free display itself and writes its number to descriptor 3;
  # -noreset keeps it from resetting when its only client reconnects.
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for "Xvfb at $1" test -s "$work/display"
  export DISPLAY=":$(head -n1 "$work/display")"
}

stop_screen() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
}

found_window() {
  window=$(xdotool search --onlyvisible --name "^$1 - quillrun\$" 2>/dev/null | head -n1)
  [ -n "$window" ]
}

# start_runner TITLE ARGS...: quillrun in a window; sets window once it shows.
start_runner() {
  local title=$1
  shift
  # In sanitizer builds the X11 and D-Bus libraries behind SDL leak a little
  # at exit, which would change the exit code; those leaks are not ours.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_VIDEODRIVER=x11 \
    "$quillrun" "$@" >"$work/out.txt" 2>"$work/err.txt" &
  runner_pid=$!
  window=""
  wait_for "a visible window titled \"$title - quillrun\"" found_window "$title"
}

# The inside of the window as WxH+X+Y.
geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

has_geometry() {
  [ "$(geometry)" = "$1" ]
}

expect_geometry() {
  wait_for "the window at $1 (it is $(geometry))" has_geometry "$1"
}

# shows EXPECTED.png [CROP]: the window (or the CROP of it) is exactly the
# picture, and a window with a CROP is black outside it.
shows() {
  import -window "$window" "$work/shot.png" 2>/dev/null || return 1
  local shot="$work/shot.png"
  if [ $# -gt 1 ]; then
    convert "$work/shot.png" -fill black -draw "rectangle $2" "$work/outside.png" || return 1
    [ "$(convert "$work/outside.png" -format '%[fx:maxima]' info:)" = "0" ] || return 1
    convert "$work/shot.png" -crop "$3" +repage "$work/cropped.png" || return 1
    shot="$work/cropped.png"
  fi
  [ "$(identify -format '%wx%h' "$shot")" = "$(identify -format '%wx%h' "$1")" ] &&
    [ "$(compare -metric AE "$1" "$shot" null: 2>&1)" = "0" ]
}

press() {
  xdotool windowfocus --sync "$window" || fail "cannot focus the quillrun window"
  xdotool key --delay 50 "$@" || fail "xdotool cannot send $*"
}

# expect_end CODE: quillrun ends with CODE.
expect_end() {
  local pid=$runner_pid
  runner_pid=""
  local deadline=$((SECONDS + wait_seconds))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "quillrun did not end within $wait_seconds s"
    sleep 0.1
  done
  wait "$pid"
  local code=$?
  [ "$code" = "$1" ] || fail "quillrun ended with $code, not $1: $(cat "$work/err.txt")"
}

window_program="$programs/window.exe"
modes_program="$programs/modes.exe"

# The keys, once as xdotool names and once as a quillrun key script; the
# program gives each key word its own colour, Shift and Ctrl included.
xdotool_keys=(a F1 c Tab shift+Tab Return ctrl+Return shift+b 7)
script="a F1 c Tab Shift+Tab Enter Ctrl+Enter B 7"

"$quillrun" --headless --keys "$script" --screenshot "$work/keys.png" "$window_program" \
  >/dev/null || fail "the headless run with keys failed"
"$quillrun" --headless --screenshot "$work/start2.png" --scale 2 "$window_program" \
  >/dev/null || fail "the headless run at scale 2 failed"
"$quillrun" --headless --screenshot "$work/start3.png" --scale 3 "$window_program" \
  >/dev/null || fail "the headless run at scale 3 failed"

# Without a display: one line that points to --headless and exit code 255,
# instead of a run that nobody sees (the bound only catches such a run).
env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= timeout 10 "$quillrun" "$window_program" \
  >/dev/null 2>"$work/no_display.err" </dev/null
code=$?
[ "$code" -eq 255 ] || fail "without a display the exit code is $code, not 255"
grep -v "^error: XDG_RUNTIME_DIR" "$work/no_display.err" >"$work/no_display.lines" || true
[ "$(cat "$work/no_display.lines")" = "quillrun: no display for a window (use --headless)." ] ||
  fail "without a display it says: $(cat "$work/no_display.err")"

# A small screen: 640 x 480 fits only at scale 1.
start_screen 1024x768
start_runner window.exe "$window_program"
expect_geometry 640x480+192+144
press "${xdotool_keys[@]}"
wait_for "the window showing the headless screen after the keys" shows "$work/keys.png"
press Escape
expect_end 5
[ "$(cat "$work/out.txt")" = "bye" ] || fail "standard output was \"$(cat "$work/out.txt")\", not \"bye\""

# A large screen: 640 x 480 fits at scale 3 (4 would need 1920 rows).
start_screen 2560x1600
start_runner window.exe "$window_program"
expect_geometry 1920x1440+320+80
wait_for "the window showing the screen at scale 3" shows "$work/start3.png"
# Resized taller: the picture at scale 3 between black bars above and below.
xdotool windowsize "$window" 1920 1600 || fail "xdotool cannot resize the window"
expect_geometry 1920x1600+320+80
wait_for "the resized window letterboxing the picture" \
  shows "$work/start3.png" "0,80 1919,1519" 1920x1440+0+80
# Resized wider than the aspect: the picture 960 x 720 between bars at the sides.
xdotool windowsize "$window" 1200 720 || fail "xdotool cannot resize the window"
expect_geometry 1200x720+320+80
convert "$work/start3.png" -filter point -resize 960x720 "$work/start_half.png"
wait_for "the wide window pillarboxing the picture" \
  shows "$work/start_half.png" "120,0 1079,719" 960x720+120+0
press Escape
expect_end 5

# The video mode changes at each key: the window is sized for each mode and
# centred again, at the chosen scale and at the largest that fits.
start_runner modes.exe --scale 2 "$modes_program"
expect_geometry 1280x700+640+450
press space
expect_geometry 1280x960+640+320
press space
expect_geometry 1280x800+640+400
press space
expect_end 0
start_runner modes.exe "$modes_program"
expect_geometry 2560x1400+0+100
press space
expect_geometry 1920x1440+320+80
press space
expect_geometry 2560x1600+0+0
press space
expect_end 0

echo "window test: scale 1 on 1024x768 and 3 on 2560x1600, resized in aspect, re-centred per mode"
