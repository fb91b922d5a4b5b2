#!/usr/bin/env bash
# End to end under a window manager (openbox on Xvfb, 1280x1024): both windows are
# centred with their frame, and Enter on the focused "Start Converting" converts.
#   openbox_e2e.sh PATH/TO/octavane
app=$1
source "$(dirname "$0")/x_session.sh"
start_x 1280x1024
start_openbox
sleep 0.5

# The frame is the client window's ancestor just below the root.
frame_of() {
  local w=$1 parent
  while :; do
    parent=$(xwininfo -children -id "$w" | awk '/Parent window id:/ {print $4}')
    [ "$parent" = "$(xwininfo -root | awk '/Window id:/ {print $4}')" ] && break
    w=$parent
  done
  echo "$w"
}
check_centred() { # window-id name
  local frame x y w h
  frame=$(frame_of "$1")
  x=$(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$frame" | awk '/Absolute upper-left Y/ {print $4}')
  w=$(xwininfo -id "$frame" | awk '/Width:/ {print $2}')
  h=$(xwininfo -id "$frame" | awk '/Height:/ {print $2}')
  local dx=$(( 2 * x - (1280 - w) )) dy=$(( 2 * y - (1024 - h) ))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    fail "$2 frame ${w}x${h} at ($x,$y), not centred on 1280x1024"
  echo "$2: frame ${w}x${h} at ($x,$y)"
}

start_app "$app"
win=$main
sleep 1
check_centred "$win" "main window"

# Enter on the focused "Start Converting": 1, 2, 3 and 200 move the focus there.
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
sleep 0.3
for octet in 1 2 3; do xdotool type --delay 60 "$octet"; xdotool key --delay 60 Tab; done
xdotool type --delay 60 "200"
xdotool key Return
sleep 0.3


# "Copy Results To Clipboard" proves the conversion that Enter started.
xdotool mousemove --window "$win" --sync 267 436 click 1
box=$(new_window "$win") || fail "no confirmation message"
xclip -o -selection clipboard | grep -q '^IPv6 Shorthand Address: ::0102:03C8' || fail "Enter did not convert"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
sleep 0.3

# The batch window, centred too.
xdotool mousemove --window "$win" --sync 267 88 click 1
batch=$(new_window "$win") || fail "no batch window"
sleep 1
check_centred "$batch" "batch window"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
