// The ways administrators embed an IPv4 address in IPv6 today, beside the four
// IPv4-compatible spellings: the IPv4-mapped address, the 6to4 prefix, NAT64 under any
// RFC 6052 prefix, the RFC 5952 text of the compatible address, and reverse names.
#pragma once

#include "conversion/address_text.h"
#include "conversion/nat64_layout.h"

#include <QString>

namespace octavane {

// Their names, headers and labels are in forms.h.
enum class Embedding { Mapped, MappedHex, SixToFour, Nat64, Rfc5952, Ptr4, Ptr6 };

// The embedding of an address; the NAT64 forms use the prefix.
QString Embed(Embedding embedding, quint32 address, const Nat64Prefix &prefix);
// The same into a caller's buffer of at least kMaxEmbeddingLength bytes (the reverse
// name under a NAT64 prefix is the longest); returns its end. Allocates nothing.
inline constexpr std::size_t kMaxEmbeddingLength = 72;
char *WriteEmbedding(Embedding embedding, quint32 address, const Nat64Prefix &prefix, char *out);
Ipv6Bytes Nat64Address(quint32 address, const Nat64Prefix &prefix);
// ::ffff:0:0/96, under which the mapped forms write an address.
inline constexpr Ipv6Bytes kMappedPrefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};

} // namespace octavane
