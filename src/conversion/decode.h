// The way back from IPv6: which IPv4 address an IPv6 address, a reverse name or an IPv4
// text holds, how it is embedded, and for Teredo the server and the client's port; or
// why there is none. IPv6 networks ("64:ff9b::c000:200/120") give the IPv4 network
// inside. Decode allocates nothing; only the reason, asked for afterwards, does.
#pragma once

#include "conversion/embeddings.h"
#include "conversion/text_encoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace octavane {

// In the order they are checked: the first that matches wins.
enum class EmbeddingKind : std::uint8_t { Ipv4, Ptr4, Nat64, SixRd, Mapped, Translated, Compatible, Teredo, SixToFour, Isatap };
// The name the command line prints: "ipv4", "ptr4", "nat64", "6rd", "mapped"...
std::string_view KindName(EmbeddingKind kind);

// A 6rd domain of RFC 5969: the 6rd prefix, and the IPv4 prefix that all its
// customers' addresses share; the rest of an IPv4 address follows the 6rd prefix.
struct SixRdDomain {
    Ipv6Bytes prefix{};
    int prefixLength = 0;
    quint32 ipv4Prefix = 0;
    int ipv4Length = 0;
};
// Reads "PREFIX6/LEN,PREFIX4/LEN" ("2001:db8::/32,192.0.2.0/24"); nullopt with the reason.
std::optional<SixRdDomain> ParseSixRdDomain(std::string_view text, std::string &reason);

struct DecodeSettings {
    // The operator's NAT64 prefixes, checked before 64:ff9b::/96; the longest that
    // matches wins. Under RFC 8215's local-use 64:ff9b:1::/48 a prefix may have any
    // length, so an address there is read only under a prefix given here.
    std::vector<Nat64Prefix> nat64;
    std::optional<SixRdDomain> sixRd;
};

enum class NoIpv4 : std::uint8_t {
    None, NotAnAddress, ZoneIndex, BadPort, BadReverseName, BadLength, HostBitsSet, Unspecified, Loopback,
    NoEmbedding, Nat64Bits64To71, LengthOffIpv4, LocalUseNat64
};

struct Decoded {
    NoIpv4 problem = NoIpv4::NotAnAddress;
    EmbeddingKind kind = EmbeddingKind::Ipv4;
    quint32 ipv4 = 0;     // for a network, its first address
    int length = -1;      // the IPv4 network's length; -1 for an address
    quint32 server = 0;   // Teredo: the server's IPv4 address
    quint16 port = 0;     // Teredo: the client's port
    quint8 nat64Length = 0; // NAT64: the length of the prefix it was found under
    bool ok() const { return problem == NoIpv4::None; }
    bool network() const { return length >= 0; }
};

// Reads an IPv6 address (RFC 4291 section 2.2 text, optionally in brackets with a port
// from 1 to 65535, or with "/length" for a network), an ip6.arpa name of 32 nibbles, an
// in-addr.arpa name of four numbers, or a strict IPv4 address or network. Blanks and
// tabs around the text are ignored.
Decoded Decode(std::string_view text, const DecodeSettings &settings);
// The same, with the IPv6 address read (zero for an IPv4 text or an in-addr.arpa name).
Decoded Decode(std::string_view text, const DecodeSettings &settings, Ipv6Bytes &bytes);

// Why a text gave no IPv4 address, in words ("no IPv4 address inside '2001:db8::1': it is
// a documentation address"; the address quoted, so that "2001:db8:100::" and the colon
// after it stay apart). `decoded` is what Decode gave for that text.
std::string NoIpv4Reason(std::string_view text, const Decoded &decoded, const DecodeSettings &settings);

} // namespace octavane
