#include "reverse_names.h"

#include "conversion/address_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace octavane {
namespace {

constexpr char kLower[] = "0123456789abcdef";

char *Append(char *out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

// A suffix of 8 to 16 bytes, its letters lowercase, and 0x20 where it has a letter: its
// case is folded into the text's by OR-ing those bits in.
struct Suffix {
    std::array<char, 16> text{}, fold{};
    std::size_t size = 0;
};
constexpr Suffix MakeSuffix(std::string_view text)
{
    Suffix suffix;
    for (std::size_t i = 0; i < text.size(); ++i) {
        suffix.text[i] = text[i];
        suffix.fold[i] = text[i] >= 'a' && text[i] <= 'z' ? 0x20 : 0;
    }
    suffix.size = text.size();
    return suffix;
}
constexpr Suffix kIp6Arpa = MakeSuffix(".ip6.arpa"), kInAddrArpa = MakeSuffix(".in-addr.arpa");

// Whether the text ends with the suffix, its letters in either case: the suffix's first
// and last eight bytes are compared as words (they overlap for a suffix of fewer than 16).
bool EndsWithNoCase(std::string_view text, const Suffix &suffix)
{
    if (text.size() < suffix.size)
        return false;
    const auto word = [](const char *at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        return w;
    };
    const char *const tail = text.data() + text.size() - suffix.size;
    const std::size_t last = suffix.size - 8;
    return (word(tail) | word(suffix.fold.data())) == word(suffix.text.data())
           && (word(tail + last) | word(suffix.fold.data() + last)) == word(suffix.text.data() + last);
}

} // namespace

char *WriteIn4Zone(quint32 address, int octets, char *out)
{
    for (int i = octets - 1; i >= 0; --i) {
        const unsigned octet = address >> (24 - 8 * i) & 255;
        if (octet >= 100)
            *out++ = char('0' + octet / 100);
        if (octet >= 10)
            *out++ = char('0' + octet / 10 % 10);
        *out++ = char('0' + octet % 10);
        *out++ = '.';
    }
    return Append(out, "in-addr.arpa");
}

char *WriteIn6Zone(const Ipv6Bytes &bytes, int nibbles, char *out)
{
    for (int i = nibbles - 1; i >= 0; --i) {
        const std::uint8_t byte = bytes[std::size_t(i / 2)];
        *out++ = kLower[i % 2 == 0 ? byte >> 4 : byte & 15];
        *out++ = '.';
    }
    return Append(out, "ip6.arpa");
}

ReverseName ReadReverseName(std::string_view text, Ipv6Bytes &bytes, quint32 &ipv4)
{
    if (EndsWithNoCase(text, kIp6Arpa)) {
        const std::string_view nibbles = text.substr(0, text.size() - kIp6Arpa.size);
        if (nibbles.size() != 63)
            return ReverseName::BadIp6;
        bytes = {};
        for (int i = 0; i < 32; ++i) {
            const char c = nibbles[std::size_t(2 * i)];
            if (i < 31 && nibbles[std::size_t(2 * i + 1)] != '.')
                return ReverseName::BadIp6;
            const int v = HexValue(c);
            if (v < 0)
                return ReverseName::BadIp6;
            const int nibble = 31 - i; // the first label is the last nibble
            bytes[std::size_t(nibble / 2)] |= std::uint8_t(nibble % 2 ? v : v << 4);
        }
        return ReverseName::Ip6;
    }
    if (EndsWithNoCase(text, kInAddrArpa)) {
        const auto reversed = ReadStrictIPv4(text.substr(0, text.size() - kInAddrArpa.size));
        if (!reversed)
            return ReverseName::BadIn4;
        const quint32 r = *reversed;
        ipv4 = (r & 255) << 24 | (r >> 8 & 255) << 16 | (r >> 16 & 255) << 8 | r >> 24;
        return ReverseName::In4;
    }
    return ReverseName::None;
}

} // namespace octavane
