#!/usr/bin/env bash
# End to end: the real program under Xvfb. Types an address, converts it, copies the
# results and compares the clipboard byte for byte.
#   main_window_e2e.sh PATH/TO/octavane
app=$1
source "$(dirname "$0")/x_session.sh"
start_x 1280x800
start_app "$app"
win=$main
xdotool windowfocus --sync "$win"
sleep 0.3

# 192 and 168 move on by themselves; 0 needs Tab; Enter converts.
xdotool type --delay 60 "192168"
xdotool type --delay 60 "0"
xdotool key --delay 60 Tab
xdotool type --delay 60 "1"
xdotool key Return
sleep 0.3

# "Copy Results To Clipboard", then confirm its message with Enter.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --sync $((X + 267)) $((Y + 436)) click 1
box=$(new_window "$win") || fail "no confirmation message"
clip=$(xclip -o -selection clipboard | od -An -c | tr -s ' ')
xdotool windowfocus --sync "$box" key Return

expected=$(printf 'IPv4 Address: 192.168.0.1\r\nIPv6 Full Address: 0000:0000:0000:0000:0000:0000:C0A8:0001\r\nIPv6 Shorthand Address: ::C0A8:0001\r\nIPv6 && Dot Notation Full Address: 0000:0000:0000:0000:0000:0000:192.168.0.1\r\nIPv6 && Dot Notation Shorthand Address: ::192.168.0.1' | od -An -c | tr -s ' ')
[ "$clip" = "$expected" ] || fail "clipboard differs:
$clip
expected:
$expected"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
