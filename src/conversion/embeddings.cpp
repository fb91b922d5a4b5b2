#include "embeddings.h"

#include <QStringList>

#include <cctype>

namespace octavane {
namespace {

Ipv6Bytes WithV4(Ipv6Bytes bytes, quint32 address, int at)
{
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(at + i)] = std::uint8_t(address >> (24 - 8 * i));
    return bytes;
}

QString Dotted(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4").arg(address >> 24).arg((address >> 16) & 255).arg((address >> 8) & 255).arg(address & 255);
}

// Parses IPv6 text (with an optional dotted tail) into bytes.
bool ParseIPv6(QStringView text, Ipv6Bytes &bytes)
{
    bytes = {};
    std::array<quint16, 8> groups{};
    int count = 0, gap = -1;
    qsizetype at = 0;
    if (text.startsWith(u"::")) {
        gap = 0;
        at = 2;
        if (text.size() == 2)
            goto done;
    } else if (text.startsWith(u':')) {
        return false;
    }
    for (;;) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u':')
            ++end;
        const QStringView piece = text.mid(at, end - at);
        if (piece.contains(u'.')) {
            QString reason;
            const auto v4 = ReadStrictIPv4(piece, reason);
            if (!v4 || end != text.size() || count > 6)
                return false;
            groups[std::size_t(count++)] = quint16(*v4 >> 16);
            groups[std::size_t(count++)] = quint16(*v4 & 0xFFFF);
            break;
        }
        bool ok = false;
        const uint value = piece.toUInt(&ok, 16);
        if (piece.isEmpty() || piece.size() > 4 || !ok || count >= 8)
            return false;
        for (const QChar c : piece)
            if (!std::isxdigit(c.unicode() < 128 ? int(c.unicode()) : 0))
                return false;
        groups[std::size_t(count++)] = quint16(value);
        if (end == text.size())
            break;
        at = end + 1;
        if (at < text.size() && text[at] == u':') {
            if (gap >= 0)
                return false;
            gap = count;
            ++at;
            if (at == text.size())
                break;
        } else if (at == text.size()) {
            return false;
        }
    }
done:
    if (gap < 0 ? count != 8 : count > 7)
        return false;
    std::array<quint16, 8> full{};
    for (int i = 0; i < count; ++i) {
        const int target = gap >= 0 && i >= gap ? i + (8 - count) : i;
        full[std::size_t(target)] = groups[std::size_t(i)];
    }
    for (int i = 0; i < 8; ++i) {
        bytes[std::size_t(2 * i)] = std::uint8_t(full[std::size_t(i)] >> 8);
        bytes[std::size_t(2 * i + 1)] = std::uint8_t(full[std::size_t(i)] & 255);
    }
    return true;
}

} // namespace

std::optional<quint32> ReadStrictIPv4(QStringView text, QString &reason)
{
    const QList<QStringView> pieces = text.split(u'.');
    if (pieces.size() != 4) {
        reason = QStringLiteral("expected four numbers separated by dots");
        return std::nullopt;
    }
    quint32 address = 0;
    for (const QStringView piece : pieces) {
        if (piece.isEmpty()) {
            reason = QStringLiteral("a number is missing");
            return std::nullopt;
        }
        uint value = 0;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9') {
                reason = QStringLiteral("not a number: '%1'").arg(piece);
                return std::nullopt;
            }
            value = value * 10 + uint(c.unicode() - u'0');
            if (value > 9999)
                break;
        }
        if (piece.size() > 3) {
            reason = QStringLiteral("'%1' has more than three digits").arg(piece);
            return std::nullopt;
        }
        if (value > 255) {
            reason = QStringLiteral("%1 is more than 255").arg(value);
            return std::nullopt;
        }
        address = address << 8 | value;
    }
    return address;
}

QString FormatIPv6(const Ipv6Bytes &address, bool dottedTail)
{
    const int groups = dottedTail ? 6 : 8;
    std::array<uint, 8> g{};
    for (int i = 0; i < 8; ++i)
        g[std::size_t(i)] = uint(address[std::size_t(2 * i)]) << 8 | address[std::size_t(2 * i + 1)];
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
    QString out;
    for (int i = 0; i < groups; ++i) {
        if (i == bestStart) {
            out += QStringLiteral("::");
            i += bestLength - 1;
            continue;
        }
        if (!out.isEmpty() && !out.endsWith(u':'))
            out += u':';
        out += QString::number(g[std::size_t(i)], 16);
    }
    if (dottedTail) {
        if (!out.endsWith(u':'))
            out += u':';
        out += Dotted(quint32(address[12]) << 24 | quint32(address[13]) << 16 | quint32(address[14]) << 8 | address[15]);
    }
    return out;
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
    bool ok = false;
    prefix.length = text.sliced(slash + 1).toInt(&ok);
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

QString EmbeddingName(Embedding embedding)
{
    switch (embedding) {
    case Embedding::Mapped: return QStringLiteral("IPv4-mapped");
    case Embedding::MappedHex: return QStringLiteral("IPv4-mapped, hexadecimal");
    case Embedding::SixToFour: return QStringLiteral("6to4 prefix");
    case Embedding::Nat64: return QStringLiteral("NAT64");
    case Embedding::Rfc5952: return QStringLiteral("IPv4-compatible, RFC 5952");
    case Embedding::Ptr4: return QStringLiteral("Reverse name, IPv4");
    case Embedding::Ptr6: return QStringLiteral("Reverse name, NAT64");
    }
    return {};
}

QString Embed(Embedding embedding, quint32 address, const Nat64Prefix &prefix)
{
    Ipv6Bytes mapped{};
    mapped[10] = mapped[11] = 0xFF;
    switch (embedding) {
    case Embedding::Mapped: return FormatIPv6(WithV4(mapped, address, 12), true);
    case Embedding::MappedHex: return FormatIPv6(WithV4(mapped, address, 12));
    case Embedding::SixToFour: {
        Ipv6Bytes sixToFour{0x20, 0x02};
        return FormatIPv6(WithV4(sixToFour, address, 2)) + QStringLiteral("/48");
    }
    case Embedding::Nat64: return FormatIPv6(Nat64Address(address, prefix), prefix.length == 96);
    case Embedding::Rfc5952: return FormatIPv6(WithV4({}, address, 12));
    case Embedding::Ptr4:
        return QStringLiteral("%1.%2.%3.%4.in-addr.arpa").arg(address & 255).arg((address >> 8) & 255)
            .arg((address >> 16) & 255).arg(address >> 24);
    case Embedding::Ptr6: {
        const Ipv6Bytes bytes = Nat64Address(address, prefix);
        QString name;
        for (int i = 15; i >= 0; --i) {
            name += QString::number(bytes[std::size_t(i)] & 15, 16) + u'.';
            name += QString::number(bytes[std::size_t(i)] >> 4, 16) + u'.';
        }
        return name + QStringLiteral("ip6.arpa");
    }
    }
    return {};
}

} // namespace octavane
