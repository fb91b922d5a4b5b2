#!/usr/bin/env bash
# End to end on the desktops people run: what a screen reader finds on the accessibility
# bus, the windows under a dark GTK theme, and enlarged fonts without Qt's scaling.
#   desktops_e2e.sh PATH/TO/octavane
app=$1
[ -n "${OCTAVANE_SESSION_BUS:-}" ] || exec env OCTAVANE_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
source "$(dirname "$0")/x_session.sh"
atspi=$(dirname "$0")/atspi.py
start_x 1280x1024
start_accessibility_bus

stop_app() { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
hasnt() { ! grep -qE "$1" "$work/tree.txt" || fail "'$1' in what a screen reader finds"; }

# 1. The accessibility tree: windows are frames told apart, no decoration, the two
#    Clear List buttons described, every result row's tick box with its state, and a
#    row Check List marked described with its reason.
start_app "$app"
"$atspi" dump >"$work/tree.txt"
grep -q "^frame|Octavane|" "$work/tree.txt" || fail "the main window is no frame named Octavane"
hasnt '^  +text\|IPv4 Address:'         # the three dots
hasnt '^  +frame\|'                     # the outline around the address
"$atspi" press Octavane "Convert Multiple Addresses At Once"
"$atspi" wait-window "Octavane: Convert Multiple Addresses" || fail "no batch window"
batch="Octavane: Convert Multiple Addresses"
hidden=$("$atspi" controls Octavane)
[ -z "$hidden" ] || fail "the hidden main window can still be pressed: $hidden"
"$atspi" press "$batch" "Load Sample/Example IPs"
"$atspi" press "$batch" "Start Converting"
"$atspi" press Octavane OK
"$atspi" dump >"$work/tree.txt"
grep -q '^frame|Octavane: Convert Multiple Addresses|' "$work/tree.txt" || fail "the batch window is no frame of its own name"
grep -c '^  push button|Clear List|Removes every' "$work/tree.txt" | grep -qx 2 || fail "Clear List buttons without descriptions"
[ "$(grep '^  push button|Clear List|' "$work/tree.txt" | cut -d'|' -f3 | sort -u | wc -l)" = 2 ] ||
  fail "the two Clear List buttons are described alike"
[ "$(grep -c '^    table cell|[0-9.]*|not ticked|.*|Toggle$' "$work/tree.txt")" = 3 ] ||
  fail "result rows without their tick: $(grep 'table cell' "$work/tree.txt")"
# Toggle ticks the first and third rows; the input list's rows have nothing to toggle.
"$atspi" toggle Results 0 2
"$atspi" dump >"$work/tree.txt"
[ "$(grep -cE '^    table cell\|[0-9.]*\|ticked\|(.*,)?checked,.*\|Toggle$' "$work/tree.txt")" = 2 ] ||
  fail "Toggle did not tick two rows: $(grep 'table cell|[0-9.]*|' "$work/tree.txt")"
awk '/^  table\|IPv4\(s\)\|/ { on = 1; next } /^  [^ ]/ { on = 0 } on && /\|Toggle$/' "$work/tree.txt" | grep . &&
  fail "the input list's rows offer Toggle"
printf '300.1.1.1' | xclip -i -selection clipboard
window=$(xdotool search --onlyvisible --name '^Octavane$' | head -n 1)
xdotool mousemove --window "$window" 260 150 click 3 sleep 0.5 key --delay 80 Down Return # Paste Addresses
xdotool mousemove --window "$window" 260 150 click 3 sleep 0.5 key --delay 80 Down Down Return # Check List
"$atspi" press Octavane OK
"$atspi" dump >"$work/tree.txt"
grep -q '^    table cell|300\.1\.1\.1|300 is more than 255|' "$work/tree.txt" ||
  fail "the marked row without its reason: $(grep 'table cell|300' "$work/tree.txt")"
"$atspi" press "$batch" "< Back"
"$atspi" wait-window Octavane
grep -qx 'push button|Start Converting' <<<"$("$atspi" controls Octavane)" || fail "the main window came back without its buttons"
stop_app

# 2. A dark GTK theme: button captions and labels keep a contrast of 4.5:1 or more.
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start_app "$app"
sleep 1
import -window "$main" "$work/dark.png"
[ -n "${OCTAVANE_SHOTS:-}" ] && cp "$work/dark.png" "$OCTAVANE_SHOTS/"
# Luminance of the darkest and lightest pixel of "Start Converting" (the button's inside).
read -r dark light < <(convert "$work/dark.png" -crop 400x14+60+179 -colorspace Gray \
  -format '%[fx:minima.intensity] %[fx:maxima.intensity]\n' info:)
ratio=$(awk -v d="$dark" -v l="$light" 'function lin(v) { return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
  BEGIN { printf "%.1f", (lin(l) + 0.05) / (lin(d) + 0.05) }')
awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "a caption under Adwaita:dark has a contrast of $ratio:1"
echo "dark theme: caption contrast $ratio:1"
stop_app

# 3. Fonts enlarged without Qt's scaling (144 dpi): the layout grows with them.
echo 'Xft.dpi: 144' | xrdb -merge
QT_ENABLE_HIGHDPI_SCALING=0 start_app "$app"
width=$(xwininfo -id "$main" | awk '/Width:/ {print $2}')
[ "$width" -ge 800 ] || fail "at 144 dpi the main window is $width pixels wide, not 804"
echo "144 dpi: main window $width pixels wide"
stop_app
echo "1 passed, 0 failed"
