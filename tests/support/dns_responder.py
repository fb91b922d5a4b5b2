"""A broken or hostile resolver for ipv4only.arpa on 127.0.0.1: on the first port a forged
record beside a real one, on the second no answer, on the third truncated, then over TCP."""
import select
import socket
import struct
import sys

forged, silent, truncating = (int(p) for p in sys.argv[1:4])

def answer(query, flags, records):
    rrs = b"".join(b"\xc0\x0c" + struct.pack(">HHIH", 28, 1, 60, 16) + socket.inet_pton(socket.AF_INET6, r)
                   for r in records)
    return query[:2] + struct.pack(">HHHHH", flags, 1, len(records), 0, 0) + query[12:] + rrs

udp = {}
for port in (forged, silent, truncating):
    udp[port] = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp[port].bind(("127.0.0.1", port))
tcp = socket.create_server(("127.0.0.1", truncating))
while True:
    for s in select.select([*udp.values(), tcp], [], [])[0]:
        if s is tcp:
            c = tcp.accept()[0]
            reply = answer(c.recv(struct.unpack(">H", c.recv(2))[0]), 0x8180, ["64:ff9b:1:c000:0:aa00::"])
            c.sendall(struct.pack(">H", len(reply)) + reply)
            c.close()
        elif (message := s.recvfrom(512)) and s is not udp[silent]:
            query, peer = message
            s.sendto(answer(query, 0x8180, ["2001:db8::c0:0:aa", "2001:db8:ff::c000:aa"]) if s is udp[forged]
                     else answer(query, 0x8380, []), peer)
