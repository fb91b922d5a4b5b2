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
inline std::optional<quint32> ReadStrictIPv4(std::string_view utf8, std::string &reason);
// The same for a caller that needs no reason: nothing is worded.
inline std::optional<quint32> ReadStrictIPv4(std::string_view utf8);
// The same as one number, -1 for a text that is no address: returned in a register,
// where an optional that a call returns is put together in memory and read back in one
// load that waits on the two stores.
inline qint64 StrictIPv4Value(std::string_view utf8);
// Why a text that the one pass below refused is no strict IPv4 address, in words, into
// `reason`.
void WordIPv4Refusal(std::string_view text, std::string &reason);
// "a.b.c.d" into a buffer of at least 15 bytes; returns its end.
char *WriteDotted(quint32 address, char *out);

// Eight groups of one to four hex digits in either case, separated by colons; one "::"
// anywhere stands for one or more zero groups; the last 32 bits may be written as a
// strict dotted IPv4 address. Nothing else: no blanks, brackets, zone or length.
bool ReadIPv6(std::string_view text, Ipv6Bytes &bytes);
bool ReadIPv6(std::string_view text, Bits128 &bits);
// The value of a hex digit in either case; -1 for any other byte.
int HexValue(char c);
// RFC 5952 text: lower case, no leading zeros, the longest run of two or more zero
// groups (the first of equal runs) as "::". With dottedTail the last 32 bits are
// written in dot notation.
QString FormatIPv6(const Ipv6Bytes &address, bool dottedTail = false);
// The same into a caller's buffer of at least kMaxIPv6Length bytes; returns its end.
inline constexpr std::size_t kMaxIPv6Length = 45;
char *WriteIPv6(const Ipv6Bytes &address, bool dottedTail, char *out);

// Inline: every line of a list is read through it. One pass, and no reason: that is
// worded only for a text that is refused. How many digits each number has is never
// branched on (no processor could guess it for a list of addresses): it is worked out
// in arithmetic, so that every text that is an address takes the same path.
inline qint64 StrictIPv4Value(std::string_view utf8)
{
    const char *p = utf8.data(), *const end = p + utf8.size();
    // The value of the digit at p[i]; 10 or more for any other byte.
    const auto digit = [&p](std::ptrdiff_t i) { return unsigned(static_cast<unsigned char>(p[i])) - '0'; };
    // The number of the digits a, b (when two) and c (when three, two as well); false
    // when a is no digit or a leading zero.
    const auto number = [](unsigned a, unsigned b, unsigned c, unsigned two, unsigned three, unsigned &value) {
        value = a;
        value += -two & (value * 9 + b);
        value += -three & (value * 9 + c);
        return !((a > 9) | ((a == 0) & two) | (value > 255));
    };
    quint32 address = 0;
    unsigned value = 0;
    for (int n = 0; n < 3; ++n) { // each with its dot; a text that is an address has three bytes left here
        if (end - p < 3)
            return -1;
        const unsigned b = digit(1), c = digit(2);
        const unsigned two = b <= 9, three = two & (c <= 9);
        const std::ptrdiff_t length = 1 + two + three;
        if (!number(digit(0), b, c, two, three, value) || length >= end - p || p[length] != '.')
            return -1;
        address = address << 8 | value;
        p += length + 1;
    }
    // The last number is the rest of the text: its length says how many digits, the
    // second at length / 2 and the last at length - 1.
    const std::ptrdiff_t length = end - p;
    if (length < 1 || length > 3)
        return -1;
    const unsigned b = digit(length / 2), c = digit(length - 1);
    if (!number(digit(0), b, c, length > 1, length == 3, value) || b > 9 || c > 9)
        return -1;
    return qint64(address << 8 | value);
}

inline std::optional<quint32> ReadStrictIPv4(std::string_view utf8)
{
    const qint64 value = StrictIPv4Value(utf8);
    return value < 0 ? std::nullopt : std::optional(quint32(value));
}

inline std::optional<quint32> ReadStrictIPv4(std::string_view utf8, std::string &reason)
{
    const auto address = ReadStrictIPv4(utf8);
    if (!address)
        WordIPv4Refusal(utf8, reason);
    return address;
}

} // namespace octavane
