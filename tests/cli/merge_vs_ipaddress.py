#!/usr/bin/env python3
"""octavane-cli --merge against ipaddress.collapse_addresses per family on random lists
of addresses, networks and ranges of both families (near their ends too); merging the
result again changes nothing; merged shards of GNU parallel --pipe equal the merged whole.
  merge_vs_ipaddress.py OCTAVANE_CLI [ROUNDS]"""
import ipaddress, random, subprocess, sys

cli, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 200
rng = random.Random(6052)


def entry(version):
    bits, make = (32, ipaddress.IPv4Address) if version == 4 else (128, ipaddress.IPv6Address)
    base = rng.choice([0, 2 ** bits - 4096, 0xC0000200 << (bits - 32), rng.getrandbits(bits)])
    first = min(base + rng.randrange(4096), 2 ** bits - 1)
    kind = rng.randrange(3)
    if kind == 0:
        return str(make(first)), [ipaddress.ip_network(make(first))]
    if kind == 1:
        network = ipaddress.ip_network((make(first), rng.choice([0, 1, bits - 12, bits - 3, bits])), strict=False)
        return str(network), [network]
    last = min(first + rng.randrange(600), 2 ** bits - 1)
    return "%s-%s" % (make(first), make(last)), list(ipaddress.summarize_address_range(make(first), make(last)))


def merge(text, command=None):
    run = subprocess.run(command or [cli, "--merge"], shell=bool(command), input=text, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        sys.exit("octavane-cli --merge failed (%d): %s" % (run.returncode, run.stderr))
    return run.stdout.splitlines()


failures = 0
for round in range(rounds):
    lines, networks = [], []
    for _ in range(rng.randrange(1, 40)):
        text, nets = entry(rng.choice([4, 6]))
        lines.append(text)
        networks += nets
    want = [str(n.network_address) if n.num_addresses == 1 else str(n)
            for v in (4, 6) for n in ipaddress.collapse_addresses([n for n in networks if n.version == v])]
    got = merge("\n".join(lines) + "\n")
    if got != want or merge("\n".join(got)) != got:
        failures += 1
        print("difference for %r:\n  octavane-cli %r\n  ipaddress    %r" % (lines, got, want))
print("%d random lists, %d differences" % (rounds, failures))

# 20,000 addresses of both families close together, in shards of 20 kB.
near = [ipaddress.ip_address("10.1.0.0"), ipaddress.ip_address("2001:db8::")]
whole = "".join("%s\n" % (rng.choice(near) + rng.randrange(30000)) for _ in range(20000))
if merge(whole, "parallel --pipe --block 20k '%s' --merge | '%s' --merge" % (cli, cli)) != merge(whole):
    failures += 1
    print("merged shards differ from the merged whole")
sys.exit(1 if failures else 0)
