#!/usr/bin/env bash
# End to end: the real program under Xvfb. Types an address, converts it, copies the
# results and compares the clipboard byte for byte.
#   main_window_e2e.sh PATH/TO/octavane
set -euo pipefail
app=$1
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
export DISPLAY=:$display

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
win=$(xdotool search --sync --onlyvisible --name '^Octavane$' | head -n 1) || fail "no main window"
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
box=""
for _ in $(seq 50); do
  box=$(xdotool search --onlyvisible --name '^Octavane$' | grep -v "^$win\$" | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no confirmation message"
clip=$(xclip -o -selection clipboard | od -An -c | tr -s ' ')
xdotool windowfocus --sync "$box" key Return

expected=$(printf 'IPv4 Address: 192.168.0.1\r\nIPv6 Full Address: 0000:0000:0000:0000:0000:0000:C0A8:0001\r\nIPv6 Shorthand Address: ::C0A8:0001\r\nIPv6 && Dot Notation Full Address: 0000:0000:0000:0000:0000:0000:192.168.0.1\r\nIPv6 && Dot Notation Shorthand Address: ::192.168.0.1' | od -An -c | tr -s ' ')
[ "$clip" = "$expected" ] || fail "clipboard differs:
$clip
expected:
$expected"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
