#!/usr/bin/env bash
# End to end under a window manager (openbox on Xvfb, 1920x1080): both windows are
# centred with their frame, Enter on the focused "Start Converting" converts, and the
# batch window maximised works and stays so for the next visit.
#   openbox_e2e.sh PATH/TO/octavane     (OCTAVANE_SHOTS=DIR keeps its picture)
app=$1
source "$(dirname "$0")/x_session.sh"
start_x 1920x1080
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
  local dx=$(( 2 * x - (1920 - w) )) dy=$(( 2 * y - (1080 - h) ))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    fail "$2 frame ${w}x${h} at ($x,$y), not centred on 1920x1080"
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

# Maximised: the buttons sit in their rows at the new size; the next visit opens so too.
size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
read -r fx fy < <(xwininfo -id "$(frame_of "$batch")" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
xdotool mousemove --sync $((fx + 100)) $((fy + 8)) click --repeat 2 --delay 80 1
sleep 1
read -r bw bh < <(size "$batch")
[ "$bw" -ge 1900 ] && [ "$bh" -ge 1020 ] || fail "the maximised batch window is ${bw}x$bh"
half=$(( (bh - 498) / 2 ))
xdotool mousemove --window "$batch" --sync 100 $((249 + half)) click 1 sleep 0.3 mousemove --window "$batch" $((bw / 2)) $((283 + half)) click 1
box=$(new_window "$win" "$batch") || fail "no message after Load Sample/Example IPs and Start Converting"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
sleep 0.5
[ -n "${OCTAVANE_SHOTS:-}" ] && import -window root "$OCTAVANE_SHOTS/batch-window-maximised.png"
echo "batch window maximised: ${bw}x$bh"
xdotool mousemove --window "$batch" --sync 100 21 click 1 sleep 0.5 mousemove --window "$win" 267 88 click 1
batch=$(new_window "$win") || fail "no batch window on the second visit"
sleep 1
[ "$(size "$batch")" = "$bw $bh" ] || fail "the second visit opened at $(size "$batch"), not ${bw}x$bh"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
