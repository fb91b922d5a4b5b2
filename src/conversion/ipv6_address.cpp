#include "ipv6_address.h"

namespace octavane {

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
