#!/usr/bin/env bash
# End to end on a Wayland-only session: weston as the compositor (its X11 backend inside
# Xvfb gives it a seat, which a clipboard needs; the headless backend has none), the
# program with only WAYLAND_DISPLAY set, driven through the accessibility bus and
# weston's pointer: the batch window, the samples, Start Converting, every row ticked,
# Copy Results To Clipboard, and the clipboard read back with wl-paste. Then, with the
# keyboard elsewhere, every kind of dialog names its window as parent (set_parent in the
# program's Wayland log), so the compositor places it over that window.
#   wayland_e2e.sh PATH/TO/octavane
app=$1
[ -n "${OCTAVANE_SESSION_BUS:-}" ] || exec env OCTAVANE_SESSION_BUS=1 dbus-run-session -- "$0" "$@"
source "$(dirname "$0")/x_session.sh"
atspi=$(dirname "$0")/atspi.py
start_x 1280x1024
weston --backend=x11-backend.so --shell=kiosk-shell.so --socket=octavane-wl --width=1200 --height=900 --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/octavane-wl" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/octavane-wl" ] || fail "weston did not start: $(cat "$work/weston.log")"
start_accessibility_bus

env -u DISPLAY WAYLAND_DEBUG=client WAYLAND_DISPLAY=octavane-wl QT_QPA_PLATFORM=wayland "$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
"$atspi" wait-window Octavane || fail "no main window on Wayland"
"$atspi" press Octavane "Convert Multiple Addresses At Once"
"$atspi" wait-window "Octavane: Convert Multiple Addresses" || fail "no batch window"
batch="Octavane: Convert Multiple Addresses"
"$atspi" press "$batch" "Load Sample/Example IPs"
"$atspi" press "$batch" "Start Converting"
"$atspi" press Octavane OK # "Done."
# Ticks with the pointer, through weston's seat: the kiosk shell centres the window on
# its 1200x900 output, and each tick box sits at the left of its row.
xdotool mousemove --sync 600 450
sleep 0.5 # the pointer enters the window before the first click
for row in 0 1 2; do
  read -r w h x y < <("$atspi" where "$batch" "$row")
  xdotool mousemove --sync $(( (1200 - w) / 2 + x )) $(( (900 - h) / 2 + y )) click 1
  sleep 0.3
done
"$atspi" press "$batch" "Copy Results To Clipboard"
sleep 0.5
clip=$(WAYLAND_DISPLAY=octavane-wl timeout 10 wl-paste -n | tr -d '\r') || fail "wl-paste could not read the clipboard"
expected=$(printf '%s\t%s\t%s\t%s\t%s\n' \
  '204.93.240.0  ' '0000:0000:0000:0000:0000:0000:CC5D:F000' '::CC5D:F000' '0000:0000:0000:0000:0000:0000:204.93.240.0  ' '::204.93.240.0' \
  '199.27.128.43 ' '0000:0000:0000:0000:0000:0000:C71B:802B' '::C71B:802B' '0000:0000:0000:0000:0000:0000:199.27.128.43 ' '::199.27.128.43' \
  '173.245.48.111' '0000:0000:0000:0000:0000:0000:ADF5:306F' '::ADF5:306F' '0000:0000:0000:0000:0000:0000:173.245.48.111' '::173.245.48.111')
[ "$clip" = "$expected" ] || fail "the clipboard holds:
$clip"

# The X keyboard focus leaves weston's window, so no window of the program is active.
xdotool windowfocus "$(xwininfo -root | awk '/Window id:/ {print $4}')"
sleep 0.5
for button in "Start Converting" "<- What is this feature?"; do
  "$atspi" press "$batch" "$button"
  "$atspi" press Octavane OK
done
"$atspi" press "$batch" "Add One IPv4"
"$atspi" press Octavane Cancel
"$atspi" press "$batch" "Load IPv4s From Text File"
"$atspi" press "Load List(s) - Hold Ctrl to select multiple list files" Cancel
"$atspi" press "$batch" "Save Results As Text File"
"$atspi" press Save Cancel
sleep 0.5
# Each toplevel after the two windows is a dialog, its requests following its creation.
unparented=$(awk '
  function done() { if (dialog && !parented) printf "%s ", title }
  /-> xdg_surface@[0-9]+\.get_toplevel/ { done(); dialog = ++toplevels > 2; parented = 0; title = "?" }
  /-> xdg_toplevel@[0-9]+\.set_parent\(xdg_toplevel@/ { parented = 1 }
  /-> xdg_toplevel@[0-9]+\.set_title/ { title = $0; sub(/.*set_title\(/, "", title); sub(/\)$/, "", title) }
  END { done(); if (toplevels < 8) printf "(only %d windows) ", toplevels }' "$work/app.log")
[ -z "$unparented" ] || fail "dialogs without their window as parent: $unparented"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
grep -v '^\[' "$work/app.log" | grep -qi 'could not\|error' && fail "the program complained"
echo "1 passed, 0 failed"
