#include "address_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>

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

bool ReadIPv6(std::string_view text, Bits128 &bits)
{
    // No IPv6 text is longer than kMaxIPv6Length (six groups of four and a dotted tail).
    if (text.size() < 2 || text.size() > kMaxIPv6Length)
        return false;
    const char *p = text.data(), *const end = p + text.size();
    const auto hex = [](char c) { return std::uint32_t(static_cast<unsigned char>(kHex[static_cast<unsigned char>(c)])); };
    // The groups read, the last one lowest: all of them, or those after "::" with the ones
    // before it in `head`.
    Bits128 read, head;
    int count = 0, gap = -1;
    if (*p == ':') {
        if (p[1] != ':')
            return false;
        gap = 0;
        p += 2;
    }
    while (p != end) {
        // The four bytes a group may have, looked at together without a branch for each;
        // the last ones from a copy with room after them.
        char last[4] = {};
        const char *q = p;
        if (end - p < 4) {
            for (std::ptrdiff_t i = 0; i < end - p; ++i)
                last[i] = p[i];
            q = last;
        }
        // Their values as the bytes of one word, in text order from the lowest; a byte that
        // is no hex digit is 0xFF, whose high nibble says so.
        const std::uint32_t values = hex(q[0]) | hex(q[1]) << 8 | hex(q[2]) << 16 | hex(q[3]) << 24;
        const int digits = std::countr_zero((values & 0xF0F0F0F0u) | std::uint64_t(1) << 32) / 8;
        const char *const after = p + digits;
        if (after != end && *after == '.') { // the dotted tail, from the group's first byte
            const auto v4 = ReadStrictIPv4(std::string_view(p, std::size_t(end - p)));
            if (count > 6 || !v4)
                return false;
            read = {read.high << 32 | read.low >> 32, read.low << 32 | *v4};
            count += 2;
            break;
        }
        if (digits == 0 || count == 8)
            return false;
        // The four nibbles, the first highest: n0 n1 n2 n3 from the bytes' low halves.
        const std::uint32_t swapped = __builtin_bswap32(values & 0x0F0F0F0Fu), pairs = swapped | swapped >> 4;
        const unsigned value = ((pairs >> 8 & 0xFF00) | (pairs & 0xFF)) >> (16 - 4 * digits);
        read = {read.high << 16 | read.low >> 48, read.low << 16 | value};
        ++count;
        p = after;
        if (p == end)
            break;
        if (*p != ':' || ++p == end) // no other byte (nor a fifth digit), nor a single colon at the end
            return false;
        if (*p == ':') {
            if (gap >= 0)
                return false;
            gap = count;
            head = read;
            read = {};
            ++p;
        }
    }
    if (gap < 0) {
        bits = read;
        return count == 8;
    }
    if (count > 7)
        return false;
    // The groups before "::" move up past the zero groups and those after it.
    const int shift = 16 * (8 - gap);
    if (shift >= 64)
        head = {shift == 128 ? 0 : head.low << (shift - 64), 0};
    else
        head = {head.high << shift | head.low >> (64 - shift), head.low << shift};
    bits = {head.high | read.high, head.low | read.low};
    return true;
}

bool ReadIPv6(std::string_view text, Ipv6Bytes &bytes)
{
    Bits128 bits;
    if (!ReadIPv6(text, bits))
        return false;
    bytes = bits.bytes();
    return true;
}

} // namespace octavane
