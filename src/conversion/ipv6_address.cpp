#include "ipv6_address.h"

namespace octavane {

Bits128 Bits128::Of(const Ipv6Bytes &bytes)
{
    Bits128 bits;
    for (int i = 0; i < 8; ++i) {
        bits.high = bits.high << 8 | bytes[std::size_t(i)];
        bits.low = bits.low << 8 | bytes[std::size_t(i + 8)];
    }
    return bits;
}

Ipv6Bytes Bits128::bytes() const
{
    Ipv6Bytes out;
    for (int i = 0; i < 8; ++i) {
        out[std::size_t(i)] = std::uint8_t(high >> (56 - 8 * i));
        out[std::size_t(i + 8)] = std::uint8_t(low >> (56 - 8 * i));
    }
    return out;
}

quint32 Bits128::take(int start, int count) const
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

void Bits128::put(int start, int count, quint32 value)
{
    if (count == 0)
        return;
    const int end = start + count;
    if (start < 64 && end > 64) { // across the halves
        put(start, 64 - start, value >> (end - 64));
        put(64, end - 64, value);
        return;
    }
    const std::uint64_t mask = (std::uint64_t(1) << count) - 1;
    std::uint64_t &half = end <= 64 ? high : low;
    const int shift = (end <= 64 ? 64 : 128) - end;
    half = (half & ~(mask << shift)) | (value & mask) << shift;
}

bool Bits128::zeroFrom(int start) const
{
    if (start >= 128)
        return true;
    if (start >= 64)
        return (low << (start - 64)) == 0;
    return (start == 0 ? high : high << start) == 0 && low == 0;
}

bool Bits128::sameFirst(const Bits128 &other, int length) const
{
    const Bits128 x{high ^ other.high, low ^ other.low};
    if (length <= 0)
        return true;
    if (length <= 64)
        return (x.high >> (64 - length)) == 0;
    return x.high == 0 && (length == 128 || (x.low >> (128 - length)) == 0);
}

} // namespace octavane
