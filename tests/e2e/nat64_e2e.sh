#!/usr/bin/env bash
# End to end under Xvfb: the main window learns the NAT64 prefixes of the system's resolver
# (BIND with dns64 under three prefixes, in a namespace of the test's own) and offers one
# "Copy as" entry for each, which copies the address under it. nat64_e2e.sh PATH/TO/octavane
source "$(dirname "$0")/../support/dns64_servers.sh"
dns64_namespace "$@"
app=$1
source "$(dirname "$0")/x_session.sh"
start_resolvers || fail "the resolvers did not start"
pids+=($(jobs -p))
use_resolver 127.0.0.1
start_x 1280x800
start_app "$app"
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool type --delay 60 "1920"; xdotool key Tab; xdotool type --delay 60 "2"; xdotool key Tab; xdotool type --delay 60 "33"
# "Copy as" from the octet frame's menu: the entry that many places below IPv4-mapped.
copy_entry() {
  xdotool mousemove --window "$main" 488 150 sleep 0.1 click 3; sleep 0.4
  xdotool key --delay 80 Down Right $(printf 'Down %.0s' $(seq "$1")) Return; sleep 0.3
  xclip -o -selection clipboard | tr -d '\r'
}
[ "$(copy_entry 3)" = "64:ff9b::192.0.2.33" ] || fail "the well-known prefix's entry moved: '$(copy_entry 3)'"
found=$(for n in 4 5 6; do copy_entry "$n"; echo; done | sort | paste -sd ' ')
[ "$found" = "2001:db8:122:344:c0:2:2100:0 2001:db8:1c0:2:21:: 2001:db8:64::192.0.2.33" ] || fail "the network's entries gave '$found'"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
echo "1 passed, 0 failed"
