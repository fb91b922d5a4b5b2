#include "decode.h"

#include "conversion/address_text.h"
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

// The bytes that change how a text is read, as bits; and whether a byte other than a
// digit, a dot or '/' is there, which an IPv4 address or network does not have.
constexpr unsigned kColon = 1, kPercent = 2, kSlash = 4, kNotIpv4 = 8;
constexpr std::array<unsigned char, 256> kMarks = [] {
    std::array<unsigned char, 256> marks{};
    for (int c = 0; c < 256; ++c)
        marks[std::size_t(c)] = (c >= '0' && c <= '9') || c == '.' || c == '/' ? 0 : kNotIpv4;
    marks[':'] |= kColon;
    marks['%'] |= kPercent;
    marks['/'] |= kSlash;
    return marks;
}();

// Finds the embedding of an address; NoEmbedding, Nat64Bits64To71, LocalUseNat64 or Found.
DecodeOutcome Locate(const Bits128 &bits, const DecodeSettings &settings, Placement &p, int &nat64Length)
{
    const Nat64Prefix *best = nullptr;
    for (const Nat64Prefix &prefix : settings.nat64)
        if ((!best || prefix.length > best->length) && Under(bits, prefix.bytes, prefix.length))
            best = &prefix;
    if (!best && bits.high >> 16 == kLocalUseHigh)
        return DecodeOutcome::LocalUseNat64; // its prefix's length is never guessed
    nat64Length = best ? best->length : bits.high == kWellKnownHigh && bits.low >> 32 == 0 ? 96 : 0;
    if (nat64Length) {
        p.kind = EmbeddingKind::Nat64;
        p.start = nat64Length;
        return nat64Length == 96 || Nat64ReservedBitsZero(bits) ? DecodeOutcome::Found : DecodeOutcome::Nat64Bits64To71;
    }
    if (const auto &rd = settings.sixRd; rd && Under(bits, rd->prefix, rd->prefixLength)) {
        p = {EmbeddingKind::SixRd, rd->prefixLength, rd->ipv4Length, rd->ipv4Prefix, false};
        return DecodeOutcome::Found;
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
        return DecodeOutcome::NoEmbedding;
    return DecodeOutcome::Found;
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

// The address or the network of the embedding of the IPv6 address in d.address.
// `length` is the network's, or -1 for an address.
// Flattened: the embedding found and its bits taken in one body, for every address decoded.
[[gnu::flatten]] void DecodeBits(Decoded &d, int length, const DecodeSettings &settings)
{
    const Bits128 &bits = d.address;
    Placement p;
    int nat64Length = 0;
    d.outcome = Locate(bits, settings, p, nat64Length);
    d.nat64Length = quint8(nat64Length);
    if (d.outcome != DecodeOutcome::Found)
        return;
    // ::/128 and ::1/128 are the addresses :: and ::1, not networks of one compatible address.
    if (p.kind == EmbeddingKind::Compatible && (length < 0 || length == 128) && bits.low <= 1) {
        d.outcome = bits.low ? DecodeOutcome::Loopback : DecodeOutcome::Unspecified;
        return;
    }
    if (length >= 0 && !bits.zeroFrom(length)) {
        d.outcome = DecodeOutcome::HostBitsSet;
        d.form = TextForm::Ipv6;
        d.lengthRead = quint8(length);
        return;
    }
    d.kind = p.kind;
    if (length >= 0) {
        // The IPv4 bits the network's length covers.
        int covered = -1;
        for (int j = 0; j <= p.count(); ++j)
            if ((j == 0 ? p.start : BitOf(p, j - 1) + 1) == length)
                covered = j;
        if (covered < 0) {
            d.outcome = DecodeOutcome::LengthOffIpv4;
            d.lengthRead = quint8(length);
            d.ipv4Start = quint8(p.start);
            d.ipv4End = quint8(BitOf(p, p.count() - 1) + 1);
            return;
        }
        d.length = p.fixedBits + covered;
        d.ipv4 = Extract(bits, p) & NetworkMask(d.length);
    } else {
        d.ipv4 = Extract(bits, p);
    }
    if (p.kind == EmbeddingKind::Teredo) {
        d.server = bits.take(32, 32);
        d.port = quint16(~bits.take(80, 16));
    }
}

// Into `d`, as it is when made: one object all the way, never copied.
void DecodeText(const std::string_view given, const DecodeSettings &settings, Decoded &d)
{
    const std::string_view text = TrimBlanks(given);
    // The common texts in one pass: an IPv4 address, a reverse name, an IPv6 address
    // alone or in brackets with a port; the rest as the general reading below finds them.
    if (!text.empty()) {
        if (text.size() <= 15 && unsigned(text.front() - '0') <= 9) { // "255.255.255.255" at most
            if (const auto ipv4 = ReadStrictIPv4(text)) {
                d.outcome = DecodeOutcome::Found;
                d.ipv4 = *ipv4;
                return;
            }
        }
        if (const char last = text.back(); last == '.' || last == 'a' || last == 'A') {
            Ipv6Bytes named{};
            switch (ReadReverseName(text.substr(0, text.size() - (last == '.')), named, d.ipv4)) {
            case ReverseName::In4:
                d.outcome = DecodeOutcome::Found;
                d.kind = EmbeddingKind::Ptr4;
                return;
            case ReverseName::Ip6:
                d.address = Bits128::Of(named);
                DecodeBits(d, -1, settings);
                return;
            default: break;
            }
        }
        std::string_view address = text;
        if (text.front() == '[') { // in brackets, perhaps with a port from 1 to 65535
            const std::size_t close = text.find(']');
            const std::string_view port = close == std::string_view::npos ? "?" : text.substr(close + 1);
            const auto number = port.starts_with(':') ? ReadLength(port.substr(1), 65535) : std::nullopt;
            address = port.empty() || (number && *number > 0) ? text.substr(1, close - 1) : std::string_view();
        }
        if (ReadIPv6(address, d.address)) {
            DecodeBits(d, -1, settings);
            return;
        }
    }
    unsigned seen = 0; // which of the bytes that change the reading the text holds
    for (const char c : text)
        seen |= kMarks[static_cast<unsigned char>(c)];
    const bool colon = seen & kColon, percent = seen & kPercent;
    const std::size_t slash = seen & kSlash ? text.find('/') : std::string_view::npos;
    const Parts parts = Split(text, slash);
    const auto refuse = [&d, given](DecodeOutcome outcome, TextForm form = TextForm::Other, std::string_view piece = {}) {
        d.outcome = outcome;
        d.form = form;
        d.piece = {piece.empty() ? 0 : quint32(piece.data() - given.data()), quint32(piece.size())};
    };
    // No address: IPv6 text (in brackets, perhaps with a port) that is none, a text of
    // digits and dots that is no IPv4 address, or neither.
    const auto noAddress = [&] {
        if (parts.bracketed || colon)
            return refuse(DecodeOutcome::NotAnAddress, parts.hasPort ? TextForm::Ipv6AndPort : TextForm::Ipv6);
        return seen & kNotIpv4 ? refuse(DecodeOutcome::NotAnAddress)
                               : refuse(DecodeOutcome::NotAnAddress, TextForm::Ipv4, parts.address);
    };
    if (const std::size_t zone = percent && colon ? parts.address.find('%') : std::string_view::npos;
        zone != std::string_view::npos)
        return refuse(DecodeOutcome::ZoneIndex, TextForm::Ipv6, parts.address.substr(zone));
    if (parts.hasPort) {
        if (!parts.port.starts_with(':'))
            return noAddress();
        const auto port = ReadLength(parts.port.substr(1), 65535);
        if (!port || *port == 0)
            return refuse(DecodeOutcome::BadPort, TextForm::Ipv6AndPort, parts.port.substr(1));
    }
    int length = -1;
    if (parts.hasLength) {
        const auto read = ReadLength(parts.length, colon ? 128 : 32);
        if (!read) // the most it may be is told by what the address is
            return refuse(DecodeOutcome::BadLength, colon && ReadIPv6(parts.address, d.address) ? TextForm::Ipv6
                                                                                                : TextForm::Other,
                          parts.length);
        length = *read;
        if (!colon) {
            const auto address = ReadStrictIPv4(parts.address);
            if (!address)
                return noAddress();
            d.ipv4 = *address & NetworkMask(length);
            if (d.ipv4 != *address) {
                d.lengthRead = quint8(length);
                return refuse(DecodeOutcome::HostBitsSet, TextForm::Ipv4, text);
            }
            d.outcome = DecodeOutcome::Found;
            d.length = length;
            return;
        }
    }
    if (colon) {
        if (!ReadIPv6(parts.address, d.address))
            return noAddress();
        DecodeBits(d, length, settings);
        return;
    }
    if (parts.bracketed)
        return noAddress();
    std::string_view name = parts.address;
    if (name.ends_with('.'))
        name.remove_suffix(1);
    Ipv6Bytes named{};
    switch (ReadReverseName(name, named, d.ipv4)) {
    case ReverseName::Ip6:
        d.address = Bits128::Of(named);
        DecodeBits(d, -1, settings);
        return;
    case ReverseName::In4:
        d.kind = EmbeddingKind::Ptr4;
        d.outcome = DecodeOutcome::Found;
        return;
    case ReverseName::BadIp6: return refuse(DecodeOutcome::BadReverseName, TextForm::Ip6Name);
    case ReverseName::BadIn4:
        return refuse(DecodeOutcome::BadReverseName, TextForm::In4Name, name.substr(0, name.size() - 13));
    case ReverseName::None: break;
    }
    const auto address = ReadStrictIPv4(parts.address);
    if (!address)
        return noAddress();
    d.ipv4 = *address;
    d.outcome = DecodeOutcome::Found;
}

std::string Ipv6Text(const Bits128 &bits)
{
    char text[kMaxIPv6Length];
    return std::string(text, std::size_t(WriteIPv6(bits.bytes(), false, text) - text));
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
    Decoded d;
    DecodeText(text, settings, d);
    return d;
}

void Decode(std::string_view text, const DecodeSettings &settings, Decoded &decoded)
{
    decoded = {};
    DecodeText(text, settings, decoded);
}

std::string NoIpv4Reason(std::string_view text, const Decoded &d)
{
    const std::string piece(text.substr(std::min<std::size_t>(d.piece.at, text.size()), d.piece.size));
    const auto inside = [&d](std::string_view why) {
        return "no IPv4 address inside '" + Ipv6Text(d.address) + "': " + std::string(why);
    };
    const std::string length = std::to_string(d.lengthRead);
    switch (d.outcome) {
    case DecodeOutcome::Found: return {};
    case DecodeOutcome::NotAnAddress: {
        std::string reason;
        switch (d.form) {
        case TextForm::Ipv6AndPort: return "not an address and port: expected [IPv6]:PORT";
        case TextForm::Ipv6: return "not an IPv6 address";
        case TextForm::Ipv4: WordIPv4Refusal(piece, reason); return reason;
        default: return "not an IPv6 address, an IPv4 address or a reverse name";
        }
    }
    case DecodeOutcome::ZoneIndex: return "a zone index ('" + piece + "') names a link, not an address";
    case DecodeOutcome::BadPort: return "not a port from 1 to 65535: '" + piece + "'";
    case DecodeOutcome::BadReverseName: {
        if (d.form == TextForm::Ip6Name)
            return "an ip6.arpa name of an address has 32 nibbles";
        // Four labels that are no strict numbers say which one is wrong.
        std::string reason;
        if (std::count(piece.begin(), piece.end(), '.') == 3 && !ReadStrictIPv4(piece, reason))
            return "an in-addr.arpa name of an address has four numbers 0 to 255: " + reason;
        return "an in-addr.arpa name of an address has four numbers";
    }
    case DecodeOutcome::BadLength:
        return "the length must be a number from 0 to " + std::string(d.form == TextForm::Ipv6 ? "128" : "32")
               + " without leading zeros: '" + piece + "'";
    case DecodeOutcome::HostBitsSet: {
        if (d.form == TextForm::Ipv4) {
            char network[20];
            return "host bits set in " + piece + "; the network is "
                   + std::string(network, WriteNetwork({d.ipv4, d.lengthRead}, network));
        }
        Bits128 bits = d.address;
        if (d.lengthRead <= 64)
            bits = {d.lengthRead == 0 ? 0 : bits.high & ~std::uint64_t(0) << (64 - d.lengthRead), 0};
        else
            bits.low &= ~std::uint64_t(0) << (128 - d.lengthRead);
        return "host bits set in " + Ipv6Text(d.address) + "/" + length + "; the network is " + Ipv6Text(bits)
               + "/" + length;
    }
    case DecodeOutcome::Unspecified: return inside("it is the unspecified address");
    case DecodeOutcome::Loopback: return inside("it is the loopback address");
    case DecodeOutcome::NoEmbedding: return inside(NoEmbeddingReason(d.address.bytes()));
    case DecodeOutcome::LocalUseNat64:
        return inside("it is under the local-use 64:ff9b:1::/48, whose NAT64 prefixes have any length"
                      " (RFC 8215): name yours with --nat64-prefix");
    case DecodeOutcome::Nat64Bits64To71:
        return inside("bits 64 to 71 are not zero under its /" + std::to_string(d.nat64Length) + " NAT64 prefix (RFC 6052)");
    case DecodeOutcome::LengthOffIpv4:
        return "the length /" + length + " does not fall on the IPv4 bits of a " + std::string(KindName(d.kind))
               + " address (/" + std::to_string(d.ipv4Start) + " to /" + std::to_string(d.ipv4End) + ")";
    }
    return {};
}

std::optional<EmbeddingLayout> LocateEmbedding(const Bits128 &bits, const DecodeSettings &settings)
{
    EmbeddingLayout layout;
    int nat64Length = 0;
    if (bits.high == 0 && bits.low <= 1)
        return std::nullopt;
    if (const DecodeOutcome found = Locate(bits, settings, layout.ipv4, nat64Length);
        found == DecodeOutcome::NoEmbedding || found == DecodeOutcome::LocalUseNat64)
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
