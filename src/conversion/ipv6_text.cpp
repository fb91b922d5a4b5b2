#include "ipv6_text.h"

#include <array>

namespace octavane {
namespace {

// The value of each hex digit, -1 for any other byte.
constexpr std::array<signed char, 256> kHex = [] {
    std::array<signed char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[std::size_t(c)] = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    return table;
}();

int HexValue(char c) { return kHex[static_cast<unsigned char>(c)]; }

} // namespace

bool ReadIPv6(std::string_view text, Ipv6Bytes &bytes)
{
    std::uint16_t groups[8];
    int count = 0, gap = -1;
    std::size_t at = 0;
    const std::size_t size = text.size();
    if (size < 2)
        return false;
    if (text[0] == ':') {
        if (text[1] != ':')
            return false;
        gap = 0;
        at = 2;
    }
    while (at < size) {
        // One group, or the dotted tail.
        std::size_t end = at;
        unsigned value = 0;
        bool dotted = false;
        while (end < size && text[end] != ':') {
            const int digit = HexValue(text[end]);
            if (digit < 0) {
                if (text[end] != '.')
                    return false;
                dotted = true;
                break;
            }
            value = value << 4 | unsigned(digit);
            ++end;
        }
        if (dotted) {
            std::string reason;
            const auto v4 = ReadStrictIPv4(text.substr(at), reason);
            if (!v4 || count > 6)
                return false;
            groups[count++] = std::uint16_t(*v4 >> 16);
            groups[count++] = std::uint16_t(*v4 & 0xFFFF);
            at = size;
            break;
        }
        if (end == at || end - at > 4 || count == 8)
            return false;
        groups[count++] = std::uint16_t(value);
        if (end == size) {
            at = size;
            break;
        }
        at = end + 1; // past the colon
        if (at < size && text[at] == ':') {
            if (gap >= 0)
                return false;
            gap = count;
            ++at;
        } else if (at == size) {
            return false; // a single colon at the end
        }
    }
    if (gap < 0 ? count != 8 : count > 7)
        return false;
    const int shift = gap < 0 ? 0 : 8 - count;
    bytes = {};
    for (int i = 0; i < count; ++i) {
        const int target = gap >= 0 && i >= gap ? i + shift : i;
        bytes[std::size_t(2 * target)] = std::uint8_t(groups[i] >> 8);
        bytes[std::size_t(2 * target + 1)] = std::uint8_t(groups[i]);
    }
    return true;
}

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
