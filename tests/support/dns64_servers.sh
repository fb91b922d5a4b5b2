# Sourced by the NAT64 discovery tests: re-runs the script in a network and mount
# namespace of its own, where only the loopback exists, and starts resolvers there.
#   dns64_namespace "$@"   first thing: re-runs the script inside the namespace
#   start_resolvers        127.0.0.1:53 BIND with dns64 under 2001:db8:64::/96,
#                          2001:db8:100::/40 and 2001:db8:122:344::/64; 127.0.0.53:53 BIND
#                          without dns64; 127.0.0.1:5302 forges, :5303 stays silent,
#                          :5304 truncates and answers over TCP (dns_responder.py)
#   use_resolver ADDRESS   /etc/resolv.conf names that resolver (inside only)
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
  local options="directory \"$dns\"; listen-on-v6 { none; }; recursion no; dnssec-validation no; allow-query { any; };"
  cat >"$dns/a.conf" <<CONF
controls { };
options { $options pid-file "$dns/a.pid"; listen-on port 53 { 127.0.0.1; };
  dns64 2001:db8:64::/96 { clients { any; }; };
  dns64 2001:db8:100::/40 { clients { any; }; };
  dns64 2001:db8:122:344::/64 { clients { any; }; }; };
CONF
  cat >"$dns/b.conf" <<CONF
controls { };
options { $options pid-file "$dns/b.pid"; listen-on port 53 { 127.0.0.53; }; };
zone "ipv4only.arpa" { type primary; file "$dns/ipv4only.db"; };
CONF
  printf '%s\n' '$TTL 300' '@ SOA ns hostmaster 1 300 300 300 300' '@ NS ns' 'ns A 127.0.0.53' \
    '@ A 192.0.0.170' '@ A 192.0.0.171' >"$dns/ipv4only.db"
  named -n 1 -c "$dns/a.conf" -g >"$dns/a.log" 2>&1 &
  named -n 1 -c "$dns/b.conf" -g >"$dns/b.log" 2>&1 &
  python3 "$(dirname "${BASH_SOURCE[0]}")/dns_responder.py" 5302 5303 5304 &
  for _ in $(seq 100); do
    dig +time=1 +tries=1 @127.0.0.1 ipv4only.arpa AAAA | grep -q NOERROR \
      && dig +time=1 +tries=1 @127.0.0.53 ipv4only.arpa A | grep -q NOERROR \
      && dig +time=1 +tries=1 -p 5302 @127.0.0.1 ipv4only.arpa AAAA | grep -q NOERROR && return 0
    sleep 0.1
  done
  cat "$dns"/*.log
  return 1
}

use_resolver() {
  printf '# written by the test\nnameserver %s\n' "$1" >"$dns/resolv.conf"
  mount --make-rprivate / && mount --bind "$dns/resolv.conf" /etc/resolv.conf
}
