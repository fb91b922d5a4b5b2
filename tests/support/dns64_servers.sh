# Sourced by the NAT64 discovery tests: dns64_namespace "$@" re-runs the script in a network and
# mount namespace of its own; start_resolvers starts BIND with dns64 (127.0.0.1), BIND without
# (127.0.0.53) and dns_responder.py (127.0.0.1:5302-5304); use_resolver ADDRESS names one in resolv.conf.
dns64_namespace() {
  [ -n "${OCTAVANE_DNS64_NS:-}" ] && return 0
  local user=()
  [ "$(id -u)" = 0 ] || user=(--map-root-user)
  unshare --net --mount "${user[@]}" true 2>/dev/null || { echo "SKIP: needs root or user namespaces"; exit 77; }
  OCTAVANE_DNS64_NS=1 exec unshare --net --mount "${user[@]}" "$0" "$@"
}

start_resolvers() {
  ip link set lo up && ip addr add 127.0.0.53/8 dev lo
  dns=$(mktemp -d -p "${work:-/tmp}")
  local o="controls { }; options { directory \"$dns\"; listen-on-v6 { none; }; recursion no; allow-query { any; };"
  echo "$o pid-file \"$dns/a.pid\"; listen-on { 127.0.0.1; }; dns64 2001:db8:64::/96 { clients { any; }; };
    dns64 2001:db8:100::/40 { clients { any; }; }; dns64 2001:db8:122:344::/64 { clients { any; }; }; };" >"$dns/a.conf"
  echo "$o pid-file \"$dns/b.pid\"; listen-on { 127.0.0.53; }; };
    zone \"ipv4only.arpa\" { type primary; file \"$dns/ipv4only.db\"; };" >"$dns/b.conf"
  printf '%s\n' '$TTL 300' '@ SOA ns hostmaster 1 300 300 300 300' '@ NS ns' 'ns A 127.0.0.53' \
    '@ A 192.0.0.170' '@ A 192.0.0.171' >"$dns/ipv4only.db"
  named -n 1 -c "$dns/a.conf" -g >"$dns/a.log" 2>&1 &
  named -n 1 -c "$dns/b.conf" -g >"$dns/b.log" 2>&1 &
  python3 "$(dirname "${BASH_SOURCE[0]}")/dns_responder.py" 5302 5303 5304 &
  for _ in $(seq 100); do # until all three answer
    local up=0
    for at in 53@127.0.0.1 53@127.0.0.53 5302@127.0.0.1; do
      dig +time=1 +tries=1 -p "${at%@*}" "@${at#*@}" ipv4only.arpa | grep -q NOERROR && up=$((up + 1))
    done
    [ $up = 3 ] && return 0
    sleep 0.1
  done
  cat "$dns"/*.log
  return 1
}

use_resolver() {
  printf '# written by the test\nnameserver %s\n' "$1" >"$dns/resolv.conf"
  mount --make-rprivate / && mount --bind "$dns/resolv.conf" /etc/resolv.conf
}
