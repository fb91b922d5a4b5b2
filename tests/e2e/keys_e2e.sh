#!/usr/bin/env bash
# End to end by keyboard under openbox: two list files through the real open dialog,
# "Add One IPv4" and Delete on its new row, Home, End and Delete in the input list (at the
# top, the bottom and in the middle), then Home, Space, Down and Shift+End ticking rows of
# the result list, Delete in its middle, and the saved file compared byte for byte.
#   keys_e2e.sh PATH/TO/octavane
app=$1
source "$(dirname "$0")/x_session.sh"
start_x 1280x1024
start_openbox
keys() { xdotool key --delay 120 "$@"; sleep 0.4; }
dialog() { xdotool search --sync --onlyvisible --name "$1" >/dev/null || fail "no '$1' dialog"; sleep 0.5; }

for n in 1 2 3 4 5; do printf '10.0.0.%s\r\n' "$n"; done >"$work/a.txt"
for n in 6 7 8 9; do printf '10.0.0.%s\r\n' "$n"; done >"$work/b.txt"

start_app "$app"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool mousemove --window "$main" --sync 268 88 click 1
batch=$(new_window "$main") || fail "no batch window"
sleep 0.5

# "Load IPv4s From Text File", both names typed into the dialog.
xdotool mousemove --window "$batch" --sync 136 215 click 1
dialog '^Load List'
xdotool type --delay 20 "\"$work/a.txt\" \"$work/b.txt\""
keys Return

# "Add One IPv4" (Shift+Tab from the load button) puts 10.0.0.1 below the nine rows in view:
# it becomes the current row, so Delete in the list (two Shift+Tabs back) removes it again.
keys shift+Tab Return
box=$(new_window "$main" "$batch") || fail "no input box"
xdotool type --delay 20 "10.0.0.1"
keys Return
[ -n "${OCTAVANE_SHOTS:-}" ] && import -window "$batch" "$OCTAVANE_SHOTS/added.png"
keys shift+Tab shift+Tab Delete

# Click the fourth row; Home, Delete, Delete removes the first two rows; End, Delete the last;
# in the middle, the row below takes the removed one's place: Home, Down, Delete, Delete
# removes the second and third of 3 to 8.
xdotool mousemove --window "$batch" --sync 100 123 click 1
sleep 0.3
keys Home Delete Delete End Delete Home Down Delete Delete

# Shift+F10 opens the input list's menu: Check List on the four rows left (3, 6, 7, 8), below
# Paste Addresses, which text on the clipboard keeps enabled.
printf '10.0.0.1' | xclip -i -selection clipboard
keys shift+F10
keys Down Down Return
box=$(new_window "$main" "$batch") || fail "Shift+F10 opened no menu, or Check List said nothing"
xdotool key --window "$box" ctrl+c
sleep 0.3
said=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "$said" = "All 4 rows can be converted." ] || fail "Check List said: $said"
keys Return

# Start Converting (Tab from the input list); the "Done." box is wide enough for its
# title under openbox; confirm it and go back to the result list.
keys Tab Tab Tab Tab Tab Return
box=$(new_window "$main" "$batch") || fail "no Done. box"
box_width=$(xwininfo -id "$box" | awk '/Width:/ {print $2}')
[ "$box_width" -ge 170 ] || fail "the Done. box is $box_width pixels wide, too narrow for its title"
keys Return
# Tick all four rows: Home, Space, Down, Space; Down, Shift+End, Space. Then Home, Down,
# Delete, Delete removes the second and third rows (6 and 7), leaving 3 and 8.
keys shift+Tab shift+Tab shift+Tab shift+Tab Down Down Home space Down space Down shift+End space
keys Home Down Delete Delete

# "Save Results As Text File" (Tab from the result list).
keys Tab Tab Tab Tab Tab Return
dialog '^Save$'
xdotool type --delay 20 "$work/out.txt"
keys Return
sleep 0.5

row() { # n
  printf '10.0.0.%s\t0000:0000:0000:0000:0000:0000:0A00:000%s\t::0A00:000%s            \t' "$1" "$1" "$1"
  printf '0000:0000:0000:0000:0000:0000:10.0.0.%s\t::10.0.0.%-31s\t\r\n' "$1" "$1"
}
{
  printf 'Original\t IPv6 Full Address                     \t IPv6 Shorthand Address\t'
  printf ' IPv6 and Dot Notation Full Address   \t IPv6 and Dot Notation Shorthand Address\t\r\n'
  for n in 3 8; do row "$n"; done
  printf '\r\n'
} >"$work/expected.txt"
cmp "$work/expected.txt" "$work/out.txt" || fail "saved file differs:
$(diff <(cat -A "$work/expected.txt") <(cat -A "$work/out.txt" 2>&1))"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
