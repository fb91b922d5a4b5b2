// An IPv6 address as its 16 bytes and as 128 bits, and an IPv4 address placed in it.
#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>

namespace octavane {

using Ipv6Bytes = std::array<std::uint8_t, 16>;

// An address as two 64-bit halves, bit 0 being the most significant of `high`.
struct Bits128 {
    std::uint64_t high = 0, low = 0;
    static Bits128 Of(const Ipv6Bytes &bytes);
    Ipv6Bytes bytes() const;
    // `count` bits (0 to 32) from bit `start` on.
    quint32 take(int start, int count) const;
    // Sets the `count` bits (0 to 32) from bit `start` on to the low bits of `value`.
    void put(int start, int count, quint32 value);
    // Whether every bit from `start` to 127 is zero.
    bool zeroFrom(int start) const;
    // Whether the first `length` bits equal those of `other`.
    bool sameFirst(const Bits128 &other, int length) const;
};

inline Bits128 Bits128::Of(const Ipv6Bytes &bytes)
{
    Bits128 bits;
    for (int i = 0; i < 8; ++i) {
        bits.high = bits.high << 8 | bytes[std::size_t(i)];
        bits.low = bits.low << 8 | bytes[std::size_t(i + 8)];
    }
    return bits;
}

inline Ipv6Bytes Bits128::bytes() const
{
    Ipv6Bytes out;
    for (int i = 0; i < 8; ++i) {
        out[std::size_t(i)] = std::uint8_t(high >> (56 - 8 * i));
        out[std::size_t(i + 8)] = std::uint8_t(low >> (56 - 8 * i));
    }
    return out;
}

inline quint32 Bits128::take(int start, int count) const
{
    if (count == 0)
        return 0;
    const std::uint64_t mask = (std::uint64_t(1) << count) - 1;
    const int end = start + count; // one past the last bit
    if (end <= 64)
        return quint32((high >> (64 - end)) & mask);
    if (start >= 64)
        return quint32((low >> (128 - end)) & mask);
    const int lowBits = end - 64;
    return quint32(((high << lowBits) | (low >> (64 - lowBits))) & mask);
}

// The bytes with the four of an IPv4 address from byte `at` on.
inline Ipv6Bytes WithIpv4(Ipv6Bytes bytes, quint32 address, int at)
{
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(at + i)] = std::uint8_t(address >> (24 - 8 * i));
    return bytes;
}

} // namespace octavane
