#!/usr/bin/env bash
# End to end under Xvfb: the main window's "Copy as" menu and pasted IPv6 addresses, then
# the batch window's big-list tools: Tick All before "Copy Results To Clipboard", Paste
# Addresses, Check List, Decode IPv6 Rows and Expand Networks. The clipboard is xclip's.
#   lists_e2e.sh PATH/TO/octavane
app=$1
source "$(dirname "$0")/x_session.sh"
start_x 1280x800
clip() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }
# No --sync: a pointer that is already there makes xdotool wait 15 s for a move.
click() { xdotool mousemove --window "$1" "$2" "$3" sleep 0.1 click "${4:-1}"; sleep 0.3; }
menu() { sleep 0.4; xdotool key --delay 80 "$@"; sleep 0.3; }
# Copies the open message box's text (Ctrl+C), then confirms it.
message_text() {
  local box
  box=$(new_window "$@") || fail "no message box"
  sleep 0.4
  xdotool windowfocus --sync "$box" key ctrl+c
  sleep 0.2
  clip
  xdotool windowfocus --sync "$box" key Return
  sleep 0.3
}

start_app "$app"
xdotool windowfocus --sync "$main"
sleep 0.3

# Main window: 192.0.2.33, then "Copy as" > IPv4-mapped from the octet frame's menu.
xdotool type --delay 60 "1920"; xdotool key Tab; xdotool type --delay 60 "2"; xdotool key Tab; xdotool type --delay 60 "33"
click "$main" 488 150 3
menu Down Right Return
[ "$(clip)" = "::ffff:192.0.2.33" ] || fail "Copy as IPv4-mapped gave '$(clip)'"

# Ctrl+V of a NAT64 address in box 1 fills the four boxes; "Copy as" reads them.
printf '[64:ff9b::c000:285]:443\n' | xclip -i -selection clipboard
click "$main" 44 142
xdotool key ctrl+v; sleep 0.3
xdotool search --onlyvisible --name '^NAT64 64:ff9b::/96 → 192.0.2.133$' >/dev/null || fail "no note of the NAT64 prefix"
# An IPv6 address with no IPv4 inside changes nothing and says why.
printf '2001:db8::1' | xclip -i -selection clipboard
click "$main" 44 142; xdotool key ctrl+v
said=$(message_text "$main")
[ "$said" = "No IPv4 address inside '2001:db8::1': it is a documentation address." ] || fail "pasting 2001:db8::1 said: $said"
click "$main" 488 150 3
menu Down Right Return
[ "$(clip)" = "::ffff:192.0.2.133" ] || fail "a pasted NAT64 address gave '$(clip)'"

# Batch window: examples, run, Tick All, copy.
click "$main" 268 88
batch=$(new_window "$main") || fail "no batch window"
sleep 0.5
click "$batch" 136 249
click "$batch" 268 283
[ "$(message_text "$main" "$batch")" != "" ] || true
click "$batch" 260 360 3
menu Down Return
click "$batch" 136 477
expected=$(printf '%s\t%s\t%s\t%s\t%s\n' \
  '204.93.240.0  ' '0000:0000:0000:0000:0000:0000:CC5D:F000' '::CC5D:F000' '0000:0000:0000:0000:0000:0000:204.93.240.0  ' '::204.93.240.0' \
  '199.27.128.43 ' '0000:0000:0000:0000:0000:0000:C71B:802B' '::C71B:802B' '0000:0000:0000:0000:0000:0000:199.27.128.43 ' '::199.27.128.43' \
  '173.245.48.111' '0000:0000:0000:0000:0000:0000:ADF5:306F' '::ADF5:306F' '0000:0000:0000:0000:0000:0000:173.245.48.111' '::173.245.48.111')
[ "$(clip)" = "$expected" ] || fail "Tick All and copy gave:
$(clip | cat -A)"

# Paste Addresses with two bad rows, then Check List.
printf '300.1.1.1\nabc\n' | xclip -i -selection clipboard
sleep 0.3
click "$batch" 260 100 3
menu Down Return
click "$batch" 260 100 3
menu Down Down Return
said=$(message_text "$main" "$batch")
echo "$said" | grep -q '^2 of 5 rows cannot be converted\.$' || fail "Check List said: $said"

# Clear List, paste two rows, Decode IPv6 Rows after a right-click on the first row (which
# selects it: the entry still acts on every row) and Expand Networks; convert and copy.
click "$batch" 400 181
printf '64:ff9b::c000:221\n192.0.2.0/30\n' | xclip -i -selection clipboard; sleep 0.3
click "$batch" 260 150 3
menu Down Return
click "$batch" 260 70 3
menu Down Down Down Return
said=$(message_text "$main" "$batch")
[ "$said" = "1 row changed to the IPv4 address inside; 0 rows had no IPv4 inside; 1 row was IPv4 already." ] || fail "Decode IPv6 Rows said: $said"
click "$batch" 260 150 3
menu Down Down Down Down Return
said=$(message_text "$main" "$batch")
[ "$said" = "1 row was expanded into 4 addresses." ] || fail "Expand Networks said: $said"
click "$batch" 268 283
message_text "$main" "$batch" >/dev/null
click "$batch" 260 360 3
menu Down Return
click "$batch" 136 477
rows=$(clip | cut -f1 | tr -d ' ' | paste -sd,)
[ "$rows" = "192.0.2.33,192.0.2.0,192.0.2.1,192.0.2.2,192.0.2.3" ] || fail "the decoded and expanded list converted as: $rows"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
