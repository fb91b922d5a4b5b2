// IPv6 text as RFC 4291 section 2.2 writes it, read into the address's 128 bits, and
// the bits of an address taken out as numbers. Allocates nothing.
#pragma once

#include "conversion/embeddings.h"

#include <cstdint>
#include <string_view>

namespace octavane {

// Eight groups of one to four hex digits in either case, separated by colons; one "::"
// anywhere stands for one or more zero groups; the last 32 bits may be written as a
// strict dotted IPv4 address. Nothing else: no blanks, brackets, zone or length.
bool ReadIPv6(std::string_view text, Ipv6Bytes &bytes);

// An address as two 64-bit halves, bit 0 being the most significant of `high`.
struct Bits128 {
    std::uint64_t high = 0, low = 0;
    static Bits128 Of(const Ipv6Bytes &bytes);
    Ipv6Bytes bytes() const;
    // `count` bits (0 to 32) from bit `start` on.
    quint32 take(int start, int count) const;
    // Whether every bit from `start` to 127 is zero.
    bool zeroFrom(int start) const;
    // Whether the first `length` bits equal those of `other`.
    bool sameFirst(const Bits128 &other, int length) const;
};

} // namespace octavane
