#!/usr/bin/env bash
# octavane-cli finds the NAT64 prefixes of real resolvers (RFC 7050) in a namespace of
# its own, where only the loopback can be reached. dns64_e2e.sh PATH/TO/octavane-cli
set -u
source "$(dirname "$0")/../support/dns64_servers.sh"
dns64_namespace "$@"
cli=$1 failed=0
start_resolvers || { echo "FAIL: the resolvers did not start"; exit 1; }
trap 'kill $(jobs -p) 2>/dev/null; umount /etc/resolv.conf 2>/dev/null; rm -rf "$dns"' EXIT
check() { [ "$2" = "$3" ] && echo "PASS: $1" || { printf 'FAIL: %s\n  expected: %s\n  actual:   %s\n' "$@"; failed=1; }; }
run() { out=$("$cli" "$@" 2>"$dns/err" | tr -d '\r'; exit "${PIPESTATUS[0]}"); status=$?; err=$(cat "$dns/err"); }

run --discover-nat64 --dns-server 127.0.0.1 --no-header
check "BIND's three prefixes, each with a record of 192.0.0.170 or 171" "2001:db8:100::/40,2001:db8:122:344::/64,2001:db8:64::/96 3 0" \
  "$(cut -f1 <<<"$out" | sort | paste -sd,) $(grep -cE '(1c0:0:a[ab]::|344:c0:0:a[ab]00:0|64::c000:a[ab])$' <<<"$out") $status"

use_resolver 127.0.0.1
run --decode --nat64-prefix auto --format csv --columns kind,ipv4 2001:db8:64::c000:221 2001:db8:1c0:2:21:: 2001:db8:122:344:c0:2:2100:0
check "auto through resolv.conf decodes under all three" "kind,ipv4 nat64,192.0.2.33 nat64,192.0.2.33 nat64,192.0.2.33 0" "$(echo $out) $status"

use_resolver 127.0.0.53
run --nat64-prefix auto 192.0.2.1
check "auto without DNS64 stops before any row" "2 octavane-cli: no NAT64 prefix: the network's resolver 127.0.0.53 has no DNS64 (no AAAA record for ipv4only.arpa)" "$status $out$err"
run --nat64-prefix auto --nat64-prefix 64:ff9b:1::/48 --columns nat64 --no-header 192.0.2.1
check "auto beside a given prefix warns and goes on" "0 64:ff9b:1:c000:2:100:: 1" "$status $out $(grep -c 'warning: no NAT64 prefix' <<<"$err")"
run --discover-nat64
check "--discover-nat64 without DNS64: status 1" "1" "$status"

run --discover-nat64 --dns-server 127.0.0.1:5399
check "nobody listens: status 2 at once" "2 octavane-cli: no answer from 127.0.0.1:5399: Connection refused" "$status $err"
start=$(date +%s%N)
run --discover-nat64 --dns-server 127.0.0.1:5303 --dns-timeout 0.5
check "a silent server: status 2 within the timeout" "2 octavane-cli: no answer from 127.0.0.1:5303 within 0.5 s fast" \
  "$status $err $( (( ($(date +%s%N) - start) / 1000000 < 1500 )) && echo fast)"
run --discover-nat64 --dns-server 127.0.0.1:5302 --no-header
check "a forged record gives no prefix" "0 2001:db8:ff::/96 1" "$status $(cut -f1 <<<"$out") $(grep -c "ignored 2001:db8::c0:0:aa: neither" <<<"$err")"
run --discover-nat64 --dns-server 127.0.0.1:5304 --no-header --format csv
check "a truncated answer is asked again over TCP" "0 64:ff9b:1::/48,64:ff9b:1:c000:0:aa00::" "$status $out"
exit $failed
