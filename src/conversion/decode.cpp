#include "decode.h"

#include "conversion/ipv6_class.h"
#include "conversion/ipv4_network.h"
#include "conversion/reverse_names.h"

#include <algorithm>
#include <array>

namespace octavane {
namespace {

// 64:ff9b::/96 and RFC 8215's 64:ff9b:1::/48, as the first bits of an address.
constexpr std::uint64_t kWellKnownHigh = 0x0064ff9b00000000;
constexpr std::uint64_t kLocalUseHigh = 0x0064ff9b0001;

using Placement = Ipv4Placement;

// The IPv6 bit of the j-th bit the address carries.
int BitOf(const Placement &p, int j)
{
    return p.kind == EmbeddingKind::Nat64 ? Nat64BitOf(p.start, j) : p.start + j;
}

quint32 Extract(const Bits128 &bits, const Placement &p)
{
    if (p.kind == EmbeddingKind::Nat64)
        return Nat64Extract(bits, p.start);
    const int n = p.count();
    quint32 value = bits.take(p.start, n);
    if (p.inverted)
        value = ~value;
    if (n < 32)
        value &= (quint32(1) << n) - 1;
    return p.fixedBits ? p.fixedValue | value : value;
}

bool Under(const Bits128 &bits, const Ipv6Bytes &prefix, int length)
{
    return bits.sameFirst(Bits128::Of(prefix), length);
}

// The bytes that change how a text is read, as bits.
constexpr unsigned kColon = 1, kPercent = 2, kSlash = 4;
constexpr std::array<unsigned char, 256> kMarks = [] {
    std::array<unsigned char, 256> marks{};
    marks[':'] = kColon;
    marks['%'] = kPercent;
    marks['/'] = kSlash;
    return marks;
}();

// Finds the embedding of an address; NoEmbedding, Nat64Bits64To71, LocalUseNat64 or None.
NoIpv4 Locate(const Bits128 &bits, const DecodeSettings &settings, Placement &p, int &nat64Length)
{
    const Nat64Prefix *best = nullptr;
    for (const Nat64Prefix &prefix : settings.nat64)
        if ((!best || prefix.length > best->length) && Under(bits, prefix.bytes, prefix.length))
            best = &prefix;
    if (!best && bits.high >> 16 == kLocalUseHigh)
        return NoIpv4::LocalUseNat64; // its prefix's length is never guessed
    nat64Length = best ? best->length : bits.high == kWellKnownHigh && bits.low >> 32 == 0 ? 96 : 0;
    if (nat64Length) {
        p.kind = EmbeddingKind::Nat64;
        p.start = nat64Length;
        return nat64Length == 96 || Nat64ReservedBitsZero(bits) ? NoIpv4::None : NoIpv4::Nat64Bits64To71;
    }
    if (const auto &rd = settings.sixRd; rd && Under(bits, rd->prefix, rd->prefixLength)) {
        p = {EmbeddingKind::SixRd, rd->prefixLength, rd->ipv4Length, rd->ipv4Prefix, false};
        return NoIpv4::None;
    }
    if (bits.high == 0 && bits.low >> 32 == 0xFFFF)
        p.kind = EmbeddingKind::Mapped;
    else if (bits.high == 0 && bits.low >> 32 == 0xFFFF0000)
        p.kind = EmbeddingKind::Translated;
    else if (bits.high == 0 && bits.low >> 32 == 0)
        p.kind = EmbeddingKind::Compatible;
    else if (bits.high >> 32 == 0x20010000)
        p = {EmbeddingKind::Teredo, 96, 0, 0, true};
    else if (bits.high >> 48 == 0x2002)
        p.kind = EmbeddingKind::SixToFour, p.start = 16;
    else if ((bits.low >> 32 | 0x02000000) == 0x02005EFE)
        p.kind = EmbeddingKind::Isatap;
    else
        return NoIpv4::NoEmbedding;
    return NoIpv4::None;
}

// The address part of a text without its blanks, brackets, port or length.
struct Parts {
    std::string_view address, port, length;
    bool bracketed = false, hasPort = false, hasLength = false;
};
// `slash` is where the text's first '/' is.
Parts Split(std::string_view text, std::size_t slash)
{
    Parts parts;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        parts.bracketed = true;
        // Without its closing bracket the text is no address: it is read whole, and refused.
        parts.address = close == std::string_view::npos ? text : text.substr(1, close - 1);
        if (close != std::string_view::npos && close + 1 < text.size()) {
            parts.hasPort = true;
            parts.port = text.substr(close + 1);
        }
        return parts;
    }
    parts.address = text.substr(0, slash);
    if (slash != std::string_view::npos) {
        parts.hasLength = true;
        parts.length = text.substr(slash + 1);
    }
    return parts;
}

Decoded Fail(NoIpv4 problem)
{
    Decoded d;
    d.problem = problem;
    return d;
}

// An address or a network of an IPv6 address's embedding.
// `length` is the network's, or -1 for an address.
Decoded DecodeBits(const Bits128 &bits, int length, const DecodeSettings &settings)
{
    Decoded d;
    Placement p;
    int nat64Length = 0;
    if (const NoIpv4 problem = Locate(bits, settings, p, nat64Length); problem != NoIpv4::None)
        return Fail(problem);
    // ::/128 and ::1/128 are the addresses :: and ::1, not networks of one compatible address.
    if (p.kind == EmbeddingKind::Compatible && (length < 0 || length == 128) && bits.low <= 1)
        return Fail(bits.low ? NoIpv4::Loopback : NoIpv4::Unspecified);
    if (length >= 0 && !bits.zeroFrom(length))
        return Fail(NoIpv4::HostBitsSet);
    d.kind = p.kind;
    d.nat64Length = quint8(nat64Length);
    if (length >= 0) {
        // The IPv4 bits the network's length covers.
        int covered = -1;
        for (int j = 0; j <= p.count(); ++j)
            if ((j == 0 ? p.start : BitOf(p, j - 1) + 1) == length)
                covered = j;
        if (covered < 0)
            return Fail(NoIpv4::LengthOffIpv4);
        d.length = p.fixedBits + covered;
        d.ipv4 = Extract(bits, p) & NetworkMask(d.length);
    } else {
        d.ipv4 = Extract(bits, p);
    }
    if (p.kind == EmbeddingKind::Teredo) {
        d.server = bits.take(32, 32);
        d.port = quint16(~bits.take(80, 16));
    }
    d.problem = NoIpv4::None;
    return d;
}

Decoded DecodeText(std::string_view text, const DecodeSettings &settings, Ipv6Bytes &bytes)
{
    text = TrimBlanks(text);
    unsigned seen = 0; // which of the bytes that change the reading the text holds
    for (const char c : text)
        seen |= kMarks[static_cast<unsigned char>(c)];
    const bool colon = seen & kColon, percent = seen & kPercent;
    const std::size_t slash = seen & kSlash ? text.find('/') : std::string_view::npos;
    const Parts parts = Split(text, slash);
    if (percent && colon && parts.address.find('%') != std::string_view::npos)
        return Fail(NoIpv4::ZoneIndex);
    if (parts.hasPort) {
        const auto port = parts.port.starts_with(':') ? ReadLength(parts.port.substr(1), 65535) : std::nullopt;
        if (!port || *port == 0)
            return Fail(parts.port.starts_with(':') ? NoIpv4::BadPort : NoIpv4::NotAnAddress);
    }
    int length = -1;
    if (parts.hasLength) {
        const bool v6 = colon;
        const auto read = ReadLength(parts.length, v6 ? 128 : 32);
        if (!read)
            return Fail(NoIpv4::BadLength);
        length = *read;
        if (!v6) {
            std::string unused;
            const auto address = ReadStrictIPv4(parts.address, unused);
            if (!address)
                return Fail(NoIpv4::NotAnAddress);
            if ((*address & NetworkMask(length)) != *address)
                return Fail(NoIpv4::HostBitsSet);
            Decoded d;
            d.problem = NoIpv4::None;
            d.ipv4 = *address;
            d.length = length;
            return d;
        }
    }
    if (colon) {
        if (!ReadIPv6(parts.address, bytes))
            return Fail(NoIpv4::NotAnAddress);
        return DecodeBits(Bits128::Of(bytes), length, settings);
    }
    if (parts.bracketed)
        return Fail(NoIpv4::NotAnAddress);
    Decoded d;
    std::string_view name = parts.address;
    if (name.ends_with('.'))
        name.remove_suffix(1);
    switch (ReadReverseName(name, bytes, d.ipv4)) {
    case ReverseName::Ip6: return DecodeBits(Bits128::Of(bytes), -1, settings);
    case ReverseName::In4:
        d.kind = EmbeddingKind::Ptr4;
        d.problem = NoIpv4::None;
        return d;
    case ReverseName::BadIp6:
    case ReverseName::BadIn4: return Fail(NoIpv4::BadReverseName);
    case ReverseName::None: break;
    }
    std::string unused;
    const auto address = ReadStrictIPv4(parts.address, unused);
    if (!address)
        return Fail(NoIpv4::NotAnAddress);
    d.ipv4 = *address;
    d.problem = NoIpv4::None;
    return d;
}

std::string Ipv6Text(const Ipv6Bytes &bytes)
{
    char text[kMaxIPv6Length];
    return std::string(text, std::size_t(WriteIPv6(bytes, false, text) - text));
}

} // namespace

std::string_view KindName(EmbeddingKind kind)
{
    constexpr std::string_view kNames[] = {"ipv4",       "ptr4",       "nat64",  "6rd",  "mapped",
                                           "translated", "compatible", "teredo", "6to4", "isatap"};
    return kNames[std::size_t(kind)];
}

std::optional<SixRdDomain> ParseSixRdDomain(std::string_view text, std::string &reason)
{
    const std::size_t comma = text.find(',');
    const std::string_view six = text.substr(0, comma);
    const std::size_t slash = six.find('/');
    SixRdDomain domain;
    if (comma == std::string_view::npos || slash == std::string_view::npos) {
        reason = "expected PREFIX6/LENGTH,PREFIX4/LENGTH (for example 2001:db8::/32,192.0.2.0/24)";
        return std::nullopt;
    }
    const auto length = ReadLength(six.substr(slash + 1), 64);
    if (!ReadIPv6(six.substr(0, slash), domain.prefix) || !length) {
        reason = "not an IPv6 prefix of at most 64 bits: '" + std::string(six) + "'";
        return std::nullopt;
    }
    domain.prefixLength = *length;
    if (!Bits128::Of(domain.prefix).zeroFrom(domain.prefixLength)) {
        reason = "bits beyond the 6rd prefix's length must be zero";
        return std::nullopt;
    }
    const auto network = ReadIPv4Network(text.substr(comma + 1), reason);
    if (!network) {
        reason = "bad IPv4 prefix: " + reason;
        return std::nullopt;
    }
    domain.ipv4Prefix = network->first;
    domain.ipv4Length = network->length;
    if (domain.ipv4Length == 32 || domain.prefixLength + 32 - domain.ipv4Length > 64) {
        reason = "the 6rd prefix and the IPv4 bits after it must make at most 64 bits and hold an IPv4 bit";
        return std::nullopt;
    }
    return domain;
}

Decoded Decode(std::string_view text, const DecodeSettings &settings)
{
    Ipv6Bytes bytes;
    return DecodeText(text, settings, bytes);
}

Decoded Decode(std::string_view text, const DecodeSettings &settings, Ipv6Bytes &bytes)
{
    bytes = {};
    return DecodeText(text, settings, bytes);
}

std::string NoIpv4Reason(std::string_view text, const Decoded &decoded, const DecodeSettings &settings)
{
    text = TrimBlanks(text);
    const Parts parts = Split(text, text.find('/'));
    Ipv6Bytes bytes{};
    const bool v6 = ReadIPv6(parts.address, bytes);
    Ipv6Bytes named{};
    quint32 unused = 0;
    const ReverseName reverseName = ReadReverseName(
        parts.address.ends_with('.') ? parts.address.substr(0, parts.address.size() - 1) : parts.address, named, unused);
    const bool name = reverseName == ReverseName::Ip6;
    const std::string address = v6 ? Ipv6Text(bytes) : name ? Ipv6Text(named) : std::string(parts.address);
    const std::string inside = "no IPv4 address inside '" + address + "': ";
    switch (decoded.problem) {
    case NoIpv4::None: return {};
    case NoIpv4::NotAnAddress: {
        if (parts.bracketed || parts.address.find(':') != std::string_view::npos)
            return parts.hasPort ? "not an address and port: expected [IPv6]:PORT" : "not an IPv6 address";
        if (parts.address.find_first_not_of("0123456789.") == std::string_view::npos) {
            std::string reason;
            ReadStrictIPv4(parts.address, reason);
            return reason;
        }
        return "not an IPv6 address, an IPv4 address or a reverse name";
    }
    case NoIpv4::ZoneIndex:
        return "a zone index ('" + std::string(parts.address.substr(std::min(parts.address.find('%'), parts.address.size())))
               + "') names a link, not an address";
    case NoIpv4::BadPort: return "not a port from 1 to 65535: '" + std::string(parts.port.substr(1)) + "'";
    case NoIpv4::BadReverseName: {
        if (reverseName == ReverseName::BadIp6)
            return "an ip6.arpa name of an address has 32 nibbles";
        // Four labels that are no strict numbers say which one is wrong.
        const std::string_view numbers = parts.address.substr(0, parts.address.size() - (parts.address.ends_with('.') ? 14 : 13));
        std::string reason;
        if (std::count(numbers.begin(), numbers.end(), '.') == 3 && !ReadStrictIPv4(numbers, reason))
            return "an in-addr.arpa name of an address has four numbers 0 to 255: " + reason;
        return "an in-addr.arpa name of an address has four numbers";
    }
    case NoIpv4::BadLength:
        return "the length must be a number from 0 to " + std::string(v6 ? "128" : "32")
               + " without leading zeros: '" + std::string(parts.length) + "'";
    case NoIpv4::HostBitsSet: {
        if (!v6) {
            std::string reason;
            ReadIPv4Network(text, reason);
            return reason;
        }
        const int length = std::stoi(std::string(parts.length));
        Bits128 bits = Bits128::Of(bytes);
        if (length <= 64)
            bits = {length == 0 ? 0 : bits.high & ~std::uint64_t(0) << (64 - length), 0};
        else
            bits.low &= ~std::uint64_t(0) << (128 - length);
        return "host bits set in " + address + "/" + std::string(parts.length) + "; the network is "
               + Ipv6Text(bits.bytes()) + "/" + std::string(parts.length);
    }
    case NoIpv4::Unspecified: return inside + "it is the unspecified address";
    case NoIpv4::Loopback: return inside + "it is the loopback address";
    case NoIpv4::NoEmbedding: return inside + std::string(NoEmbeddingReason(v6 ? bytes : named));
    case NoIpv4::LocalUseNat64:
        return inside + "it is under the local-use 64:ff9b:1::/48, whose NAT64 prefixes have any length"
                        " (RFC 8215): name yours with --nat64-prefix";
    case NoIpv4::Nat64Bits64To71:
    case NoIpv4::LengthOffIpv4: {
        Placement p;
        int nat64Length = 0;
        Locate(Bits128::Of(bytes), settings, p, nat64Length);
        if (decoded.problem == NoIpv4::Nat64Bits64To71)
            return inside + "bits 64 to 71 are not zero under its /" + std::to_string(nat64Length)
                   + " NAT64 prefix (RFC 6052)";
        return "the length /" + std::string(parts.length) + " does not fall on the IPv4 bits of a "
               + std::string(KindName(p.kind)) + " address (/" + std::to_string(p.start) + " to /"
               + std::to_string(BitOf(p, p.count() - 1) + 1) + ")";
    }
    }
    return {};
}

std::optional<EmbeddingLayout> LocateEmbedding(const Bits128 &bits, const DecodeSettings &settings)
{
    EmbeddingLayout layout;
    int nat64Length = 0;
    if (bits.high == 0 && bits.low <= 1)
        return std::nullopt;
    if (const NoIpv4 found = Locate(bits, settings, layout.ipv4, nat64Length);
        found == NoIpv4::NoEmbedding || found == NoIpv4::LocalUseNat64)
        return std::nullopt;
    const auto first = [](int length) {
        return Bits128{length <= 0 ? 0 : ~std::uint64_t(0) << (64 - std::min(length, 64)),
                       length <= 64 ? 0 : ~std::uint64_t(0) << (128 - length)};
    };
    switch (layout.ipv4.kind) {
    case EmbeddingKind::Nat64: layout.fixed = first(nat64Length); break;
    case EmbeddingKind::SixRd: layout.fixed = first(settings.sixRd->prefixLength); break;
    case EmbeddingKind::Teredo:
        layout.fixed = first(32);
        layout.server = Placement{EmbeddingKind::Teredo, 32, 0, 0, false};
        break;
    case EmbeddingKind::SixToFour: layout.fixed = first(16); break;
    case EmbeddingKind::Isatap: layout.fixed = {0, first(96).low}; break;
    default: layout.fixed = first(96); break;
    }
    return layout;
}

quint32 Ipv4At(const Bits128 &bits, const Ipv4Placement &p) { return Extract(bits, p); }

void PutIpv4At(Bits128 &bits, const Ipv4Placement &p, quint32 ipv4)
{
    for (int j = 0; j < p.count(); ++j)
        bits.put(BitOf(p, j), 1, ((ipv4 >> (p.count() - 1 - j)) & 1) ^ quint32(p.inverted));
}

int Ipv6LengthOf(const Ipv4Placement &p, int covered)
{
    return covered <= 0 ? p.start : BitOf(p, covered - 1) + 1;
}

} // namespace octavane
