#!/bin/sh
# An nginx log and a Postfix log (CR LF, no final line end) made fit to share through
# the real octavane-cli: anonymised, and pseudonymised with a real key file (the Crypto-PAn
# authors' sample key, so the pseudonyms are those of their published table).
set -u
CLI=$1
dir=$(mktemp -d) && trap 'rm -rf "$dir"' EXIT && cd "$dir" || exit 1
failed=0
check() { # NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1"; printf 'expected: %s\nactual:   %s\n' "$2" "$3"; failed=1; fi
}
cat > access.log <<'LOG'
128.11.68.132 - - [07/Dec/2026:10:22:01 +0000] "GET /index.html HTTP/1.1" 200 612 "-" "Mozilla/5.0 (X11; Linux x86_64)"
2001:db8::1 - - [07/Dec/2026:10:22:02 +0000] "GET /v1.2.3.4/x HTTP/2.0" 304 0 "-" "curl/8.5.0"
64:ff9b::129.118.74.4 - - [07/Dec/2026:10:22:03 +0000] "POST /login HTTP/1.1" 401 19 "https://example.com/" "Mozilla/5.0"
LOG
printf '%s\r\n%s\r\n%s' 'Dec  7 10:22:03 mx postfix/smtpd[811]: connect from mail.example.com[130.132.252.244]' \
  'Dec  7 10:22:03 mx postfix/smtpd[811]: 4F9D1C2A3B: client=unknown[IPv6:::ffff:141.223.7.43], sasl_method=PLAIN' \
  'Dec  7 10:22:05 mx postfix/smtpd[811]: disconnect from host-156-29-3-236.example.net[156.29.3.236] ehlo=1' > mail.log
# Every line as it was but for its addresses: A B C D E F G are their replacements.
expected() {
  sed -e "s/128.11.68.132/$1/; s/2001:db8::1 /$2 /; s|/v1.2.3.4/|/v[removed]/|; s/129.118.74.4/$3/" access.log
  sed -e "s/130.132.252.244/$4/; s/141.223.7.43/$5/; s/156-29-3-236/[removed]/; s/156.29.3.236/$6/" mail.log
}
diagnostics="access.log:2: no address but like one, replaced by [removed]: '1.2.3.4'
mail.log:3: no address but like one, replaced by [removed]: '156-29-3-236'"

out=$("$CLI" --extract --rewrite --decode --anonymize careful -f access.log -f mail.log 2>err; echo "|status $?")
check "anonymised" "$(expected 128.11.64.0 2001:db8::0 129.118.64.0 130.132.240.0 141.223.0.0 156.29.0.0)|status 1" "$out"
check "anonymised: what was removed" "$diagnostics" "$(cat err)"

printf '\025\042\027\215\063\244\317\200\023\012\133\026\111\220\175\020\330\230\217\203\171\171\145\047\142\127\114\055\052\204\042\002' > key
chmod 600 key
out=$("$CLI" --extract --rewrite --decode --pseudonymize key -f access.log -f mail.log 2>err; echo "|status $?")
check "pseudonymised" "$(expected 135.242.180.132 4401:2bc:603f:d91d:27f:ff8e:e6f1:dc1e 134.136.186.123 133.68.164.234 141.167.8.160 147.225.12.42)|status 1" "$out"
check "pseudonymised: what was removed" "$diagnostics" "$(cat err)"

out=$("$CLI" --extract --rewrite --anonymize standard -q < access.log | cut -d' ' -f1; echo "status $?")
check "without --decode, IPv6 is removed" "128.11.68.0
[removed]
[removed]
status 0" "$out"
chmod 640 key
check "a key others may read" "octavane-cli: cannot use the key file key: its group or others may read it: a key must stay private (chmod 600)
2" \
  "$("$CLI" --pseudonymize key 1.2.3.4 2>&1; echo $?)"
head -c 31 /dev/zero > short && chmod 600 short
check "a key of 31 bytes" "octavane-cli: cannot use the key file short: a key file holds exactly 32 bytes (16 of AES key, 16 of pad), not 31
2" \
  "$("$CLI" --pseudonymize short 1.2.3.4 2>&1; echo $?)"
exit $failed
