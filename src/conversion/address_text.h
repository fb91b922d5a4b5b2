// Address text, read and written: IPv4 in dot notation, read strictly, and IPv6 as
// RFC 4291 section 2.2 reads it and RFC 5952 writes it. The writers fill a caller's
// buffer and allocate nothing.
#pragma once

#include "conversion/ipv6_address.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace octavane {

// Reads "a.b.c.d" strictly: four numbers 0 to 255 of one to three digits without a
// leading zero. On failure, reason says why in words.
std::optional<quint32> ReadStrictIPv4(QStringView text, QString &reason);
std::optional<quint32> ReadStrictIPv4(std::string_view utf8, std::string &reason);
// "a.b.c.d" into a buffer of at least 15 bytes; returns its end.
char *WriteDotted(quint32 address, char *out);

// Eight groups of one to four hex digits in either case, separated by colons; one "::"
// anywhere stands for one or more zero groups; the last 32 bits may be written as a
// strict dotted IPv4 address. Nothing else: no blanks, brackets, zone or length.
bool ReadIPv6(std::string_view text, Ipv6Bytes &bytes);
// The value of a hex digit in either case; -1 for any other byte.
int HexValue(char c);
// RFC 5952 text: lower case, no leading zeros, the longest run of two or more zero
// groups (the first of equal runs) as "::". With dottedTail the last 32 bits are
// written in dot notation.
QString FormatIPv6(const Ipv6Bytes &address, bool dottedTail = false);
// The same into a caller's buffer of at least kMaxIPv6Length bytes; returns its end.
inline constexpr std::size_t kMaxIPv6Length = 45;
char *WriteIPv6(const Ipv6Bytes &address, bool dottedTail, char *out);

} // namespace octavane
