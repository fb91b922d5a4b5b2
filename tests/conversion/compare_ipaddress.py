#!/usr/bin/env python3
"""Runs decode_dump and checks every line against Python's ipaddress module: the text
reads as the same address, and the decoder's mapped, 6to4 and Teredo results are
exactly ipv4_mapped, sixtofour and teredo."""
import ipaddress
import subprocess
import sys

dump, count = sys.argv[1], sys.argv[2]
differences = 0
lines = 0
kinds = {}
with subprocess.Popen([dump, count], stdout=subprocess.PIPE, text=True) as process:
    for line in process.stdout:
        lines += 1
        text, kind, ipv4, server, read = line.rstrip("\n").split("\t")
        address = ipaddress.IPv6Address(text)
        if ipaddress.IPv6Address(read) != address:
            differences += 1
            print("difference: %s read as %s" % (text, read))
        kinds[kind] = kinds.get(kind, 0) + 1
        expected = {
            "mapped": str(address.ipv4_mapped) if address.ipv4_mapped else None,
            "6to4": str(address.sixtofour) if address.sixtofour else None,
            "teredo": "%s %s" % (address.teredo[1], address.teredo[0]) if address.teredo else None,
        }
        found = {k: None for k in expected}
        if kind in found:
            found[kind] = ipv4 if kind != "teredo" else "%s %s" % (ipv4, server)
        if found != expected:
            differences += 1
            if differences <= 10:
                print("difference: %s: decoder %r, ipaddress %r" % (text, found, expected))
if process.returncode != 0 or lines != int(count):
    print("decode_dump failed after %d lines" % lines)
    sys.exit(1)
print("%d addresses, kinds %s, %d differences" % (lines, sorted(kinds.items()), differences))
sys.exit(1 if differences else 0)
