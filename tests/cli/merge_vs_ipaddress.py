#!/usr/bin/env python3
"""octavane-cli --merge against Python's ipaddress.collapse_addresses, per family, on
random lists of addresses, networks and ranges of both families (near the ends of each
family too); merging the result again changes nothing; and merging shards of a list cut
with GNU parallel --pipe gives the merge of the whole.
  merge_vs_ipaddress.py OCTAVANE_CLI [ROUNDS]"""
import ipaddress
import random
import shutil
import subprocess
import sys

cli = sys.argv[1]
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 200
rng = random.Random(6052)


def entry(version):
    bits = 32 if version == 4 else 128
    base = rng.choice([0, 2 ** bits - 4096, 0xC0000200 << (bits - 32), rng.getrandbits(bits)])
    first = min(base + rng.randrange(4096), 2 ** bits - 1)
    make = ipaddress.IPv4Address if version == 4 else ipaddress.IPv6Address
    kind = rng.randrange(3)
    if kind == 0:
        return str(make(first)), [ipaddress.ip_network(make(first))]
    if kind == 1:
        length = rng.choice([0, 1, bits - 12, bits - 8, bits - 3, bits - 1, bits])
        network = ipaddress.ip_network((make(first), length), strict=False)
        return str(network), [network]
    last = min(first + rng.randrange(600), 2 ** bits - 1)
    return "%s-%s" % (make(first), make(last)), list(ipaddress.summarize_address_range(make(first), make(last)))


def expected(networks):
    out = []
    for version in (4, 6):
        for n in ipaddress.collapse_addresses([n for n in networks if n.version == version]):
            out.append(str(n.network_address) if n.num_addresses == 1 else str(n))
    return out


def merge(text, *extra):
    run = subprocess.run([cli, "--merge", *extra], input=text, capture_output=True, text=True)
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
    got = merge("\n".join(lines) + "\n")
    want = expected(networks)
    if got != want or merge("\n".join(got)) != got:
        failures += 1
        if failures <= 5:
            print("difference for %r:\n  octavane-cli %r\n  ipaddress    %r" % (lines, got, want))
print("%d random lists, %d differences" % (rounds, failures))

# Shards: 20,000 addresses of both families, close together, cut into pieces by parallel --pipe, each
# merged, then merged again, against one merge of the whole.
if shutil.which("parallel"):
    near = [ipaddress.ip_address("10.1.0.0"), ipaddress.ip_address("2001:db8::")]
    whole = "".join("%s\n" % (rng.choice(near) + rng.randrange(30000)) for _ in range(20000))
    sharded = subprocess.run("parallel --pipe --block 20k '%s' --merge | '%s' --merge" % (cli, cli), shell=True,
                             input=whole, capture_output=True, text=True)
    if sharded.returncode != 0 or sharded.stdout.splitlines() != merge(whole):
        failures += 1
        print("merged shards differ from the merged whole: %s" % sharded.stderr)
    else:
        print("merged shards equal the merged whole (%d networks)" % len(merge(whole)))
else:
    failures += 1
    print("GNU parallel is missing")
sys.exit(1 if failures else 0)
