// The ways administrators embed an IPv4 address in IPv6 today, beside the four
// IPv4-compatible spellings: the IPv4-mapped address, the 6to4 prefix, NAT64 under any
// RFC 6052 prefix, the RFC 5952 text of the compatible address, and reverse names.
// These read the address strictly (four decimal numbers 0 to 255, one to three digits
// each, nothing else); the four compatible spellings keep their own reading.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace octavane {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// Reads "a.b.c.d" strictly: four numbers 0 to 255 of one to three digits without a
// leading zero. On failure, reason says why in words.
std::optional<quint32> ReadStrictIPv4(QStringView text, QString &reason);
std::optional<quint32> ReadStrictIPv4(std::string_view utf8, std::string &reason);

// RFC 5952 text: lower case, no leading zeros, the longest run of two or more zero
// groups (the first of equal runs) as "::". With dottedTail the last 32 bits are
// written in dot notation.
QString FormatIPv6(const Ipv6Bytes &address, bool dottedTail = false);
// The same into a caller's buffer of at least kMaxIPv6Length bytes; returns its end.
inline constexpr std::size_t kMaxIPv6Length = 45;
char *WriteIPv6(const Ipv6Bytes &address, bool dottedTail, char *out);
// "a.b.c.d" into a buffer of at least 15 bytes; returns its end.
char *WriteDotted(quint32 address, char *out);

// A NAT64 prefix of RFC 6052: one of the lengths 32, 40, 48, 56, 64 and 96, nothing
// set beyond its length and bits 64 to 71 zero.
struct Nat64Prefix {
    Ipv6Bytes bytes{};
    int length = 96;
    QString text() const; // as RFC 5952 text with "/length"
};
inline const QString kWellKnownNat64Prefix = QStringLiteral("64:ff9b::/96");
// Parses a prefix in any valid IPv6 spelling with "/length"; nullopt with the reason.
std::optional<Nat64Prefix> ParseNat64Prefix(QStringView text, QString &reason);

// Their names, headers and labels are in forms.h.
enum class Embedding { Mapped, MappedHex, SixToFour, Nat64, Rfc5952, Ptr4, Ptr6 };

// The embedding of an address; the NAT64 forms use the prefix.
QString Embed(Embedding embedding, quint32 address, const Nat64Prefix &prefix);
// The same into a caller's buffer of at least kMaxEmbeddingLength bytes (the reverse
// name under a NAT64 prefix is the longest); returns its end. Allocates nothing.
inline constexpr std::size_t kMaxEmbeddingLength = 72;
char *WriteEmbedding(Embedding embedding, quint32 address, const Nat64Prefix &prefix, char *out);
Ipv6Bytes Nat64Address(quint32 address, const Nat64Prefix &prefix);

} // namespace octavane
