#include "nat64_layout.h"

#include "conversion/address_text.h"

#include <algorithm>

namespace octavane {
namespace {

// How many of the IPv4 address's bits come before bit 64 (all for a /64 and a /96).
int BitsBefore64(int prefixLength) { return prefixLength < 64 ? std::min(32, 64 - prefixLength) : 32; }

} // namespace

bool IsNat64PrefixLength(int length)
{
    return length == 32 || length == 40 || length == 48 || length == 56 || length == 64 || length == 96;
}

int Nat64NetworkLength(int prefixLength, int length)
{
    return length == 0 ? prefixLength : Nat64BitOf(prefixLength, length - 1) + 1;
}

Bits128 Nat64Embed(Bits128 prefix, int prefixLength, quint32 ipv4)
{
    const int before = BitsBefore64(prefixLength);
    prefix.put(Nat64BitOf(prefixLength, 0), before, ipv4 >> (32 - before));
    prefix.put(72, 32 - before, ipv4);
    return prefix;
}

quint32 Nat64Extract(const Bits128 &address, int prefixLength)
{
    const int before = BitsBefore64(prefixLength);
    const quint32 high = address.take(Nat64BitOf(prefixLength, 0), before);
    return before == 32 ? high : high << (32 - before) | address.take(72, 32 - before);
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
    const QByteArray address = text.first(slash).toUtf8();
    if (!ReadIPv6(std::string_view(address.data(), std::size_t(address.size())), prefix.bytes)) {
        reason = QStringLiteral("not an IPv6 address: '%1'").arg(text.first(slash));
        return std::nullopt;
    }
    const QStringView length = text.sliced(slash + 1);
    // Digits only, without leading zeros, as the numbers of an address.
    bool ok = !length.isEmpty() && length.size() <= 3 && (length.size() == 1 || length[0] != u'0')
              && std::all_of(length.begin(), length.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    prefix.length = ok ? length.toInt() : 0;
    if (!ok || !IsNat64PrefixLength(prefix.length)) {
        reason = QStringLiteral("the prefix length must be 32, 40, 48, 56, 64 or 96");
        return std::nullopt;
    }
    const Bits128 bits = Bits128::Of(prefix.bytes);
    if (!bits.zeroFrom(prefix.length)) {
        reason = QStringLiteral("bits beyond the prefix length must be zero");
        return std::nullopt;
    }
    if (!Nat64ReservedBitsZero(bits)) {
        reason = QStringLiteral("bits 64 to 71 must be zero");
        return std::nullopt;
    }
    return prefix;
}

} // namespace octavane
