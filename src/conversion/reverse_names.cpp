#include "reverse_names.h"

#include "conversion/address_text.h"

#include <algorithm>

namespace octavane {
namespace {

constexpr char kLower[] = "0123456789abcdef";

char *Append(char *out, std::string_view text) { return std::copy(text.begin(), text.end(), out); }

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return (a >= 'A' && a <= 'Z' ? char(a + 32) : a) == b; });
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
    if (EndsWithNoCase(text, ".ip6.arpa")) {
        const std::string_view nibbles = text.substr(0, text.size() - 9);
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
    if (EndsWithNoCase(text, ".in-addr.arpa")) {
        const auto reversed = ReadStrictIPv4(text.substr(0, text.size() - 13));
        if (!reversed)
            return ReverseName::BadIn4;
        const quint32 r = *reversed;
        ipv4 = (r & 255) << 24 | (r >> 8 & 255) << 16 | (r >> 16 & 255) << 8 | r >> 24;
        return ReverseName::In4;
    }
    return ReverseName::None;
}

} // namespace octavane
