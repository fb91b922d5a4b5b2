// Reverse names, written and read: an IPv4 address's in-addr.arpa name holds its four
// octets from the last to the first, an IPv6 address's ip6.arpa name its 32 nibbles from
// the last; a network on an octet or a nibble boundary has the zone of its first labels.
#pragma once

#include "conversion/ipv6_address.h"

#include <string_view>

namespace octavane {

// The in-addr.arpa zone of the first `octets` octets of an address (all four: its name)
// into a buffer of at least 29 bytes; returns its end.
char *WriteIn4Zone(quint32 address, int octets, char *out);
// The ip6.arpa zone of the first `nibbles` nibbles of an address (all 32: its name) into
// a buffer of at least kMaxIp6NameLength bytes; returns its end.
inline constexpr std::size_t kMaxIp6NameLength = 72;
char *WriteIn6Zone(const Ipv6Bytes &bytes, int nibbles, char *out);

// What a text without its final dot names: not a reverse name, an IPv6 address in
// `bytes`, an IPv4 address in `ipv4`, or a reverse name that names no address.
enum class ReverseName { None, Ip6, In4, BadIp6, BadIn4 };
ReverseName ReadReverseName(std::string_view text, Ipv6Bytes &bytes, quint32 &ipv4);

} // namespace octavane
