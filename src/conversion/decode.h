// The way back from IPv6: which IPv4 address an IPv6 address, a reverse name or an IPv4
// text holds, how it is embedded, and for Teredo the server and the client's port; or
// why there is none. IPv6 networks ("64:ff9b::c000:200/120") give the IPv4 network
// inside. Decode allocates nothing, and keeps what a refusal's reason needs; only the
// reason, worded afterwards, allocates.
#pragma once

#include "conversion/embeddings.h"
#include "conversion/ipv6_address.h"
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

// Where an embedding keeps an IPv4 address: count() bits from IPv6 bit `start` on (as
// RFC 6052 lays them out under a NAT64 prefix of that length), after `fixedBits` high
// bits that the address does not carry (6rd's IPv4 prefix, `fixedValue`), inverted for
// Teredo's client.
struct Ipv4Placement {
    EmbeddingKind kind = EmbeddingKind::Ipv4;
    int start = 96;
    int fixedBits = 0;
    quint32 fixedValue = 0;
    bool inverted = false;
    int count() const { return 32 - fixedBits; }
};

// How an IPv6 address holds IPv4, found as Decode finds it (also a NAT64 address whose
// bits 64 to 71 are set; not one under the local-use 64:ff9b:1::/48 without its
// prefix, whose length is unknown): the bits that name the embedding (its prefix, ISATAP's
// identifier) and the addresses inside, Teredo's server besides its client. :: and ::1
// hold none.
struct EmbeddingLayout {
    Ipv4Placement ipv4;
    std::optional<Ipv4Placement> server;
    Bits128 fixed; // a 1 for each bit that names the embedding
};
std::optional<EmbeddingLayout> LocateEmbedding(const Bits128 &bits, const DecodeSettings &settings);
quint32 Ipv4At(const Bits128 &bits, const Ipv4Placement &p);
// Writes the bits of `ipv4` that the placement carries.
void PutIpv4At(Bits128 &bits, const Ipv4Placement &p, quint32 ipv4);
// The length of the IPv6 network that covers the first `covered` bits the placement carries.
int Ipv6LengthOf(const Ipv4Placement &p, int covered);

// What Decode found: an IPv4 address or network, or which reason there is none.
enum class DecodeOutcome : std::uint8_t {
    Found, NotAnAddress, ZoneIndex, BadPort, BadReverseName, BadLength, HostBitsSet, Unspecified, Loopback,
    NoEmbedding, Nat64Bits64To71, LengthOffIpv4, LocalUseNat64
};
// What a refused text was taken for, as its reason says: IPv6 text (with a port), an
// IPv4 address or network, an ip6.arpa or an in-addr.arpa name, or none of these.
enum class TextForm : std::uint8_t { Other, Ipv6, Ipv6AndPort, Ipv4, Ip6Name, In4Name };

// A piece of the text Decode read: where it starts in that text, and its size.
struct TextPiece {
    quint32 at = 0, size = 0;
};

struct Decoded {
    DecodeOutcome outcome = DecodeOutcome::NotAnAddress;
    EmbeddingKind kind = EmbeddingKind::Ipv4; // also the embedding a length missed (LengthOffIpv4)
    quint8 nat64Length = 0; // NAT64: the length of the prefix it was found under (also for Nat64Bits64To71)
    // What a refusal is worded from, beside the outcome: what the text was taken for, the
    // length it gave (HostBitsSet, LengthOffIpv4), the bits the embedding's IPv4 address
    // spans (LengthOffIpv4), and the piece of the text the reason quotes (the zone index,
    // the port, the length's digits, the IPv4 text that is no address, the numbers of an
    // in-addr.arpa name, the IPv4 network with host bits set).
    TextForm form = TextForm::Other;
    quint8 lengthRead = 0, ipv4Start = 0, ipv4End = 0;
    TextPiece piece;
    quint32 ipv4 = 0;     // for a network, its first address; for an IPv4 network with host bits set, the network's
    int length = -1;      // the IPv4 network's length; -1 for an address
    quint32 server = 0;   // Teredo: the server's IPv4 address
    quint16 port = 0;     // Teredo: the client's port
    Bits128 address;      // the IPv6 address read (zero for an IPv4 text or an in-addr.arpa name)
    bool ok() const { return outcome == DecodeOutcome::Found; }
    bool network() const { return length >= 0; }
};

// Reads an IPv6 address (RFC 4291 section 2.2 text, optionally in brackets with a port
// from 1 to 65535, or with "/length" for a network), an ip6.arpa name of 32 nibbles, an
// in-addr.arpa name of four numbers, or a strict IPv4 address or network. Blanks and
// tabs around the text are ignored.
Decoded Decode(std::string_view text, const DecodeSettings &settings);

// Why a text gave no IPv4 address, in words ("no IPv4 address inside '2001:db8::1': it is
// a documentation address"; the address quoted, so that "2001:db8:100::" and the colon
// after it stay apart), worded from what Decode kept: `decoded` is what it gave for `text`.
std::string NoIpv4Reason(std::string_view text, const Decoded &decoded);

} // namespace octavane
