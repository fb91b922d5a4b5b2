#include "embeddings.h"

#include "ipv6_text.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace octavane {
namespace {

Ipv6Bytes WithV4(Ipv6Bytes bytes, quint32 address, int at)
{
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(at + i)] = std::uint8_t(address >> (24 - 8 * i));
    return bytes;
}

// Parses IPv6 text (with an optional dotted tail) into bytes.
bool ParseIPv6(QStringView text, Ipv6Bytes &bytes)
{
    const QByteArray utf8 = text.toUtf8();
    return ReadIPv6(std::string_view(utf8.data(), std::size_t(utf8.size())), bytes);
}

} // namespace

std::optional<quint32> ReadStrictIPv4(std::string_view text, std::string &reason)
{
    // The common case in one pass; anything else is read again below for its reason.
    if (text.size() >= 7 && text.size() <= 15) {
        quint32 address = 0;
        unsigned value = 0, digits = 0, dots = 0;
        bool ok = true;
        for (const char c : text) {
            if (c >= '0' && c <= '9') {
                ok &= !(digits == 1 && value == 0); // a leading zero
                value = value * 10 + unsigned(c - '0');
                ++digits;
            } else if (c == '.' && digits && ++dots <= 3) {
                ok &= value <= 255;
                address = address << 8 | value;
                value = digits = 0;
            } else {
                ok = false;
                break;
            }
        }
        if (ok && dots == 3 && digits && digits <= 3 && value <= 255)
            return address << 8 | value;
    }
    const auto quoted = [](std::string_view what, std::string_view piece, std::string_view after = {}) {
        std::string r(what);
        return r.append("'").append(piece).append("'").append(after);
    };
    if (std::count(text.begin(), text.end(), '.') != 3) {
        reason = "expected four numbers separated by dots";
        return std::nullopt;
    }
    quint32 address = 0;
    std::size_t start = 0;
    for (int n = 0; n < 4; ++n) {
        const std::size_t dot = text.find('.', start);
        const std::string_view piece = text.substr(start, n < 3 ? dot - start : std::string_view::npos);
        start = dot + 1;
        if (piece.empty()) {
            reason = "a number is missing";
            return std::nullopt;
        }
        unsigned value = 0;
        for (const char c : piece) {
            if (c < '0' || c > '9') {
                reason = quoted("not a number: ", piece);
                return std::nullopt;
            }
            if (value <= 9999)
                value = value * 10 + unsigned(c - '0');
        }
        if (piece.size() > 3) {
            reason = quoted("", piece, " has more than three digits");
            return std::nullopt;
        }
        // Some programs read 010 as 8, others as 10: neither is guessed.
        if (piece.size() > 1 && piece[0] == '0') {
            reason = quoted("leading zero in ", piece);
            return std::nullopt;
        }
        if (value > 255) {
            reason = std::to_string(value) + " is more than 255";
            return std::nullopt;
        }
        address = address << 8 | value;
    }
    return address;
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

QString Nat64Prefix::text() const { return FormatIPv6(bytes) + u'/' + QString::number(length); }

std::optional<Nat64Prefix> ParseNat64Prefix(QStringView text, QString &reason)
{
    const qsizetype slash = text.indexOf(u'/');
    Nat64Prefix prefix;
    if (slash < 0) {
        reason = QStringLiteral("the prefix length is missing (for example 64:ff9b::/96)");
        return std::nullopt;
    }
    if (!ParseIPv6(text.first(slash), prefix.bytes)) {
        reason = QStringLiteral("not an IPv6 address: '%1'").arg(text.first(slash));
        return std::nullopt;
    }
    const QStringView length = text.sliced(slash + 1);
    // Digits only, without leading zeros, as the numbers of an address.
    bool ok = !length.isEmpty() && length.size() <= 3 && (length.size() == 1 || length[0] != u'0')
              && std::all_of(length.begin(), length.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    prefix.length = ok ? length.toInt() : 0;
    if (!ok || (prefix.length != 32 && prefix.length != 40 && prefix.length != 48 && prefix.length != 56
                && prefix.length != 64 && prefix.length != 96)) {
        reason = QStringLiteral("the prefix length must be 32, 40, 48, 56, 64 or 96");
        return std::nullopt;
    }
    for (int bit = prefix.length; bit < 128; ++bit) {
        if (prefix.bytes[std::size_t(bit / 8)] & (0x80 >> (bit % 8))) {
            reason = QStringLiteral("bits beyond the prefix length must be zero");
            return std::nullopt;
        }
    }
    if (prefix.bytes[8] != 0) {
        reason = QStringLiteral("bits 64 to 71 must be zero");
        return std::nullopt;
    }
    return prefix;
}

Ipv6Bytes Nat64Address(quint32 address, const Nat64Prefix &prefix)
{
    Ipv6Bytes bytes = prefix.bytes;
    if (prefix.length == 96)
        return WithV4(bytes, address, 12);
    // The four bytes from the prefix's end on, skipping byte 8 (bits 64 to 71).
    int at = prefix.length / 8;
    for (int i = 0; i < 4; ++i, ++at) {
        if (at == 8)
            ++at;
        bytes[std::size_t(at)] = std::uint8_t(address >> (24 - 8 * i));
    }
    return bytes;
}

char *WriteEmbedding(Embedding embedding, quint32 address, const Nat64Prefix &prefix, char *out)
{
    Ipv6Bytes mapped{};
    mapped[10] = mapped[11] = 0xFF;
    switch (embedding) {
    case Embedding::Mapped: return WriteIPv6(WithV4(mapped, address, 12), true, out);
    case Embedding::MappedHex: return WriteIPv6(WithV4(mapped, address, 12), false, out);
    case Embedding::SixToFour: {
        const Ipv6Bytes sixToFour{0x20, 0x02};
        out = WriteIPv6(WithV4(sixToFour, address, 2), false, out);
        for (const char c : {'/', '4', '8'})
            *out++ = c;
        return out;
    }
    case Embedding::Nat64: return WriteIPv6(Nat64Address(address, prefix), prefix.length == 96, out);
    case Embedding::Rfc5952: return WriteIPv6(WithV4({}, address, 12), false, out);
    case Embedding::Ptr4: {
        const quint32 reversed = (address & 255) << 24 | ((address >> 8) & 255) << 16 | ((address >> 16) & 255) << 8 | address >> 24;
        out = WriteDotted(reversed, out);
        for (const char c : std::string_view(".in-addr.arpa"))
            *out++ = c;
        return out;
    }
    case Embedding::Ptr6: {
        constexpr char kLower[] = "0123456789abcdef";
        const Ipv6Bytes bytes = Nat64Address(address, prefix);
        for (int i = 15; i >= 0; --i) {
            *out++ = kLower[bytes[std::size_t(i)] & 15];
            *out++ = '.';
            *out++ = kLower[bytes[std::size_t(i)] >> 4];
            *out++ = '.';
        }
        for (const char c : std::string_view("ip6.arpa"))
            *out++ = c;
        return out;
    }
    }
    return out;
}

QString Embed(Embedding embedding, quint32 address, const Nat64Prefix &prefix)
{
    char text[kMaxEmbeddingLength];
    return QString::fromLatin1(text, WriteEmbedding(embedding, address, prefix, text) - text);
}

} // namespace octavane
