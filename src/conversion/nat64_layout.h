// Where RFC 6052 puts the 32 bits of an IPv4 address under a NAT64 prefix of each
// length (32, 40, 48, 56, 64 or 96): right after the prefix, skipping bits 64 to 71,
// which stay zero; under a /96 they are the last 32 bits. Encoding, decoding, networks
// and reverse zones all place the bits through here.
#pragma once

#include "conversion/ipv6_address.h"

#include <QString>

#include <optional>

namespace octavane {

bool IsNat64PrefixLength(int length);
// The IPv6 bit that holds bit `j` (0 the most significant) of the IPv4 address.
inline int Nat64BitOf(int prefixLength, int j)
{
    const int bit = prefixLength + j;
    return prefixLength < 96 && bit >= 64 ? bit + 8 : bit;
}
// The length of the NAT64 network of an IPv4 network of `length`.
int Nat64NetworkLength(int prefixLength, int length);
// `prefix` with the IPv4 address's bits in their places; its other bits stay as they are.
Bits128 Nat64Embed(Bits128 prefix, int prefixLength, quint32 ipv4);
// The IPv4 address in its places under a prefix of that length.
quint32 Nat64Extract(const Bits128 &address, int prefixLength);
// Whether bits 64 to 71 are zero, as RFC 6052 requires.
inline bool Nat64ReservedBitsZero(const Bits128 &address) { return address.low >> 56 == 0; }

// A NAT64 prefix: one of the lengths above, nothing set beyond its length and bits 64
// to 71 zero.
struct Nat64Prefix {
    Ipv6Bytes bytes{};
    int length = 96;
    QString text() const; // as RFC 5952 text with "/length"
};
inline const QString kWellKnownNat64Prefix = QStringLiteral("64:ff9b::/96");
// Parses a prefix in any valid IPv6 spelling with "/length"; nullopt with the reason.
std::optional<Nat64Prefix> ParseNat64Prefix(QStringView text, QString &reason);

} // namespace octavane
