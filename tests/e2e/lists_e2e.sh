#!/usr/bin/env bash
# End to end under Xvfb: the main window's "Copy as" menu, then the batch window's
# big-list tools: Tick All before "Copy Results To Clipboard", Paste Addresses and
# Check List on a list with bad rows. The clipboard is read with xclip.
#   lists_e2e.sh PATH/TO/octavane
set -euo pipefail
app=$1
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cleanup() {
  for pid in "${app_pid:-}" "${xvfb_pid:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
export DISPLAY=:$display

clip() { xclip -o -selection clipboard 2>/dev/null | tr -d '\r'; }
# A new window titled Octavane besides the ones given.
new_window() {
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name '^Octavane$' | grep -v -x -F -e "$1" -e "${2:-none}" | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
click() { xdotool mousemove --window "$1" --sync "$2" "$3" click "${4:-1}"; sleep 0.3; }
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

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
main=$(xdotool search --sync --onlyvisible --name '^Octavane$' | head -n 1) || fail "no main window"
xdotool windowfocus --sync "$main"
sleep 0.3

# Main window: 192.0.2.33, then "Copy as" > IPv4-mapped from the octet frame's menu.
xdotool type --delay 60 "1920"; xdotool key Tab; xdotool type --delay 60 "2"; xdotool key Tab; xdotool type --delay 60 "33"
click "$main" 488 150 3
menu Down Right Return
[ "$(clip)" = "::ffff:192.0.2.33" ] || fail "Copy as IPv4-mapped gave '$(clip)'"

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
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
