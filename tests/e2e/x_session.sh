# Sourced by the end-to-end scripts: a private home, a fresh Xvfb, and helpers.
#   start_x WIDTHxHEIGHT      starts Xvfb and exports DISPLAY
#   start_openbox             starts openbox and waits until it manages the screen
#   start_accessibility_bus   starts the accessibility bus (inside a session bus) and
#                             makes Qt programs answer on it
#   start_app PROGRAM         starts the program; its main window id in $main
#   new_window ID...          a visible window titled Octavane other than those given
#   fail MESSAGE              prints the message and the program's output, exits 1
set -euo pipefail
work=$(mktemp -d)
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  # A server may still write into the home as it goes (its journal): then once more.
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null; } || true
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/app.log" ] && sed 's/^/  app: /' "$work/app.log"; exit 1; }

start_x() {
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -noreset -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 20 display <&"$fd" || fail "Xvfb did not start"
  export DISPLAY=:$display
}

start_openbox() {
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.1; done
}

start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
  pids+=($!)
  sleep 1
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

start_app() {
  "$1" >"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  main=$(xdotool search --sync --onlyvisible --name '^Octavane$' | head -n 1) || fail "no main window"
}

new_window() {
  local w args=()
  for id in "$@"; do args+=(-e "$id"); done
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name '^Octavane$' | grep -v -x -F "${args[@]}" | head -n 1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
