#include "address_text.h"

#include <algorithm>
#include <array>
#include <charconv>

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

} // namespace

int HexValue(char c) { return kHex[static_cast<unsigned char>(c)]; }

void WordIPv4Refusal(std::string_view text, std::string &reason)
{
    // The reason is written into `reason` as it is: its room is reused from line to line.
    // A refused line is read in one pass, and its reason written in at most three pieces.
    const auto say = [&reason](std::string_view before, std::string_view piece = {}, std::string_view after = {}) {
        reason.clear();
        reason.append(before).append(piece).append(after);
    };
    int dots = 0;
    for (const char c : text)
        dots += c == '.';
    if (dots != 3)
        return say("expected four numbers separated by dots");
    const char *p = text.data(), *const end = p + text.size();
    for (int n = 0; n < 4; ++n, p += p != end) { // past the dot that ends each piece
        const char *const start = p;
        unsigned value = 0;
        for (; p != end && *p != '.'; ++p) {
            if (value <= 9999)
                value = value * 10 + unsigned(*p - '0');
        }
        const std::string_view piece(start, std::size_t(p - start));
        if (piece.empty())
            return say("a number is missing");
        for (const char c : piece)
            if (c < '0' || c > '9')
                return say("not a number: '", piece, "'");
        if (piece.size() > 3)
            return say("'", piece, "' has more than three digits");
        // Some programs read 010 as 8, others as 10: neither is guessed.
        if (piece.size() > 1 && piece[0] == '0')
            return say("leading zero in '", piece, "'");
        if (value > 255) {
            char digits[8];
            return say(std::string_view(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits)),
                       " is more than 255");
        }
    }
}

std::optional<quint32> ReadStrictIPv4(QStringView text, QString &reason)
{
    std::string why;
    const auto address = ReadStrictIPv4(std::string_view(text.toUtf8().toStdString()), why);
    if (!address)
        reason = QString::fromStdString(why);
    return address;
}

char *WriteDotted(quint32 address, char *out)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        const unsigned v = (address >> shift) & 255;
        if (v >= 100)
            *out++ = char('0' + v / 100);
        if (v >= 10)
            *out++ = char('0' + v / 10 % 10);
        *out++ = char('0' + v % 10);
        if (shift > 0)
            *out++ = '.';
    }
    return out;
}

char *WriteIPv6(const Ipv6Bytes &address, bool dottedTail, char *out)
{
    constexpr char kLower[] = "0123456789abcdef";
    const int groups = dottedTail ? 6 : 8;
    std::array<unsigned, 8> g{};
    for (int i = 0; i < 8; ++i)
        g[std::size_t(i)] = unsigned(address[std::size_t(2 * i)]) << 8 | address[std::size_t(2 * i + 1)];
    int bestStart = -1, bestLength = 1;
    for (int i = 0; i < groups;) {
        if (g[std::size_t(i)] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < groups && g[std::size_t(j)] == 0)
            ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j;
    }
    const char *begin = out;
    for (int i = 0; i < groups; ++i) {
        if (i == bestStart) {
            *out++ = ':';
            *out++ = ':';
            i += bestLength - 1;
            continue;
        }
        if (out != begin && out[-1] != ':')
            *out++ = ':';
        const unsigned v = g[std::size_t(i)];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned nibble = (v >> shift) & 15;
            if (nibble || started || shift == 0) {
                *out++ = kLower[nibble];
                started = true;
            }
        }
    }
    if (dottedTail) {
        if (out == begin || out[-1] != ':')
            *out++ = ':';
        out = WriteDotted(quint32(address[12]) << 24 | quint32(address[13]) << 16 | quint32(address[14]) << 8 | address[15], out);
    }
    return out;
}

QString FormatIPv6(const Ipv6Bytes &address, bool dottedTail)
{
    char text[kMaxIPv6Length];
    return QString::fromLatin1(text, WriteIPv6(address, dottedTail, text) - text);
}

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

} // namespace octavane
