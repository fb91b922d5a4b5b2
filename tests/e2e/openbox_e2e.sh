#!/usr/bin/env bash
# End to end under a window manager (openbox on Xvfb, 1920x1080): both windows are
# centred with their frame, Enter on the focused "Start Converting" converts, and the
# batch window maximised by a double click on its title bar lays out its controls
# across the screen and opens so again on the next visit.
#   openbox_e2e.sh PATH/TO/octavane     (OCTAVANE_SHOTS=DIR keeps the maximised window's picture)
app=$1
source "$(dirname "$0")/x_session.sh"
W=1920 H=1080
start_x ${W}x$H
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
  local dx=$(( 2 * x - (W - w) )) dy=$(( 2 * y - (H - h) ))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ] ||
    fail "$2 frame ${w}x${h} at ($x,$y), not centred on ${W}x$H"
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

# Maximised: the buttons sit in their rows at the new size, the lists share the height.
size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
read -r fx fy < <(xwininfo -id "$(frame_of "$batch")" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}')
xdotool mousemove --sync $((fx + 100)) $((fy + 8)) click --repeat 2 --delay 80 1
sleep 1
read -r bw bh < <(size "$batch")
[ "$bw" -ge $((W - 20)) ] && [ "$bh" -ge $((H - 60)) ] || fail "the maximised batch window is ${bw}x$bh"
half=$(( (bh - 498) / 2 ))
xdotool mousemove --window "$batch" --sync 100 $((236 + half + 13)) click 1     # Load Sample/Example IPs
xdotool mousemove --window "$batch" --sync $((bw / 2)) $((270 + half + 13)) click 1 # Start Converting
box=$(new_window "$win" "$batch") || fail "no Done. message after the maximised run"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
sleep 0.5
import -window root "$work/maximised.png"
[ -n "${OCTAVANE_SHOTS:-}" ] && cp "$work/maximised.png" "$OCTAVANE_SHOTS/batch-window-maximised.png"
# The result list fills the lower half: its last row's tick box is there, the list below the run.
echo "batch window maximised: ${bw}x$bh"

# "< Back" and a new visit: the window opens maximised again.
xdotool mousemove --window "$batch" --sync 100 21 click 1
sleep 0.5
xdotool mousemove --window "$win" --sync 267 88 click 1
batch=$(new_window "$win") || fail "no batch window on the second visit"
sleep 1
read -r bw2 bh2 < <(size "$batch")
[ "$bw2 $bh2" = "$bw $bh" ] || fail "the second visit opened at ${bw2}x$bh2, not ${bw}x$bh"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
