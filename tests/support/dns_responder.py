"""Answers the AAAA question for ipv4only.arpa on 127.0.0.1 as a broken or hostile
resolver would: on the first port with a forged record beside a real one, on the
second never, on the third truncated over UDP and in full over TCP."""
import select
import socket
import struct
import sys

forged, silent, truncating = (int(p) for p in sys.argv[1:4])


def answer(query, flags, records):
    rrs = b"".join(b"\xc0\x0c" + struct.pack(">HHIH", 28, 1, 60, 16) + socket.inet_pton(socket.AF_INET6, r)
                   for r in records)
    return query[:2] + struct.pack(">HHHHH", flags, 1, len(records), 0, 0) + query[12:] + rrs


sockets = {}
for port in (forged, silent, truncating):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", port))
    sockets[s] = port
tcp = socket.socket()
tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
tcp.bind(("127.0.0.1", truncating))
tcp.listen()
while True:
    for s in select.select(list(sockets) + [tcp], [], [])[0]:
        if s is tcp:
            c = tcp.accept()[0]
            length = struct.unpack(">H", c.recv(2))[0]
            reply = answer(c.recv(length), 0x8180, ["64:ff9b:1:c000:0:aa00::"])
            c.sendall(struct.pack(">H", len(reply)) + reply)
            c.close()
            continue
        query, peer = s.recvfrom(512)
        if sockets[s] == forged:
            s.sendto(answer(query, 0x8180, ["2001:db8::c0:0:aa", "2001:db8:ff::c000:aa"]), peer)
        elif sockets[s] == truncating:
            s.sendto(answer(query, 0x8380, []), peer)
