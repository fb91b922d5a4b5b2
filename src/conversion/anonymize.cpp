#include "anonymize.h"

#include "conversion/address_text.h"
#include "conversion/ipv4_network.h"
#include "conversion/reverse_names.h"

#include <algorithm>
#include <array>

namespace octavane {
namespace {

Bits128 FirstBits(int length)
{
    length = std::clamp(length, 0, 128);
    return {length == 0 ? 0 : ~std::uint64_t(0) << (64 - std::min(length, 64)),
            length <= 64 ? 0 : ~std::uint64_t(0) << (128 - length)};
}

Bits128 And(const Bits128 &a, const Bits128 &b) { return {a.high & b.high, a.low & b.low}; }
Bits128 Or(const Bits128 &a, const Bits128 &b) { return {a.high | b.high, a.low | b.low}; }
Bits128 Not(const Bits128 &a) { return {~a.high, ~a.low}; }
bool Bit(const Bits128 &bits, int i) { return ((i < 64 ? bits.high : bits.low) >> (63 - i % 64)) & 1; }

// The bits where a placement carries IPv4.
Bits128 PlacementBits(const Ipv4Placement &p)
{
    Bits128 bits;
    PutIpv4At(bits, p, p.inverted ? 0u : ~0u);
    return bits;
}

bool IsUpper(char c) { return c >= 'A' && c <= 'F'; }
bool IsLower(char c) { return c >= 'a' && c <= 'f'; }

char *WriteGroup(unsigned value, std::size_t width, bool upper, char *out)
{
    const char *digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::size_t n = 1;
    while (n < 4 && value >> (4 * n))
        ++n;
    n = std::max(n, std::min<std::size_t>(width, 4));
    for (std::size_t i = 0; i < n; ++i)
        out[i] = digits[(value >> (4 * (n - 1 - i))) & 15];
    return out + n;
}

// Splits "a:b:c" into its groups; false when there are more than 8.
std::size_t Groups(std::string_view part, std::array<std::string_view, 8> &groups, std::size_t &count)
{
    count = 0;
    std::size_t bits16 = 0;
    while (!part.empty() && count < 8) {
        const std::size_t colon = part.find(':');
        groups[count++] = part.substr(0, colon);
        bits16 += groups[count - 1].find('.') != std::string_view::npos ? 2 : 1;
        part = colon == std::string_view::npos ? std::string_view() : part.substr(colon + 1);
    }
    return bits16;
}

void AppendDotted(quint32 address, std::string &out)
{
    char text[16];
    out.append(text, std::size_t(WriteDotted(address, text) - text));
}

// A network of an IPv6 address: its mapped address, at most `length` bits long, and no
// longer than the bits the map keeps.
Bits128 MapIpv6Network(const Bits128 &address, int &length, AddressMap &map, const DecodeSettings &settings)
{
    const Bits128 mapped = MapIpv6(address, map, settings);
    int kept = map.keptIpv6();
    if (const auto layout = LocateEmbedding(address, settings)) {
        Bits128 ipv4 = PlacementBits(layout->ipv4);
        if (layout->server)
            ipv4 = Or(ipv4, PlacementBits(*layout->server));
        const Ipv4Placement &p = layout->ipv4;
        const int cut = std::max(0, map.keptIpv4() - p.fixedBits);
        length = std::min(length, cut < p.count() ? Ipv6LengthOf(p, cut) : 128);
        if (layout->server && map.keptIpv4() < 32)
            length = std::min(length, 32 + map.keptIpv4());
        // The first bit that is cut as IPv6: neither the embedding's nor IPv4.
        while (kept < 128 && (Bit(layout->fixed, kept) || Bit(ipv4, kept)))
            ++kept;
    }
    length = std::min(length, kept);
    return And(mapped, FirstBits(length));
}

} // namespace

quint32 PrefixCut::ipv4(quint32 address) { return address & NetworkMask(ipv4_); }

Bits128 PrefixCut::ipv6(const Bits128 &address) { return And(address, FirstBits(ipv6_)); }

std::optional<PrefixCut> ParseAnonymizePreset(std::string_view text, std::string &reason)
{
    if (text == "standard")
        return PrefixCut(24, 56);
    if (text == "careful")
        return PrefixCut(20, 48);
    if (text == "paranoid")
        return PrefixCut(16, 40);
    const std::size_t comma = text.find(',');
    std::optional<int> ipv4, ipv6;
    for (const std::string_view part : {text.substr(0, comma), comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1)}) {
        if (part.starts_with("ipv4=") && !ipv4)
            ipv4 = ReadLength(part.substr(5), 32);
        else if (part.starts_with("ipv6=") && !ipv6)
            ipv6 = ReadLength(part.substr(5), 128);
    }
    if (comma != std::string_view::npos && ipv4 && ipv6)
        return PrefixCut(*ipv4, *ipv6);
    reason = "expected standard, careful, paranoid or ipv4=N,ipv6=M (N from 0 to 32, M from 0 to 128)";
    return std::nullopt;
}

Bits128 MapIpv6(const Bits128 &address, AddressMap &map, const DecodeSettings &settings)
{
    const auto layout = LocateEmbedding(address, settings);
    if (!layout)
        return map.ipv6(address);
    // The IPv6 bits that are neither the embedding's nor IPv4 are mapped as IPv6; most
    // embeddings have none.
    Bits128 ipv4 = PlacementBits(layout->ipv4);
    if (layout->server)
        ipv4 = Or(ipv4, PlacementBits(*layout->server));
    const Bits128 other = Not(Or(layout->fixed, ipv4));
    Bits128 out = other.high || other.low ? map.ipv6(address) : address;
    out = Or(And(out, Not(layout->fixed)), And(address, layout->fixed));
    PutIpv4At(out, layout->ipv4, map.ipv4(Ipv4At(address, layout->ipv4)));
    if (layout->server)
        PutIpv4At(out, *layout->server, map.ipv4(Ipv4At(address, *layout->server)));
    return out;
}

void AppendMappedIpv6(std::string_view original, AddressMap &map, const DecodeSettings &settings, std::string &out)
{
    Ipv6Bytes bytes{};
    ReadIPv6(original, bytes);
    AppendIpv6Like(original, MapIpv6(Bits128::Of(bytes), map, settings).bytes(), out);
}

void AppendIpv6Like(std::string_view original, const Ipv6Bytes &address, std::string &out)
{
    const bool upper = std::any_of(original.begin(), original.end(), IsUpper)
                       && std::none_of(original.begin(), original.end(), IsLower);
    const bool dotted = original.find('.') != std::string_view::npos;
    const std::size_t gap = original.find("::");
    std::array<std::string_view, 8> head{}, tail{};
    std::size_t heads = 0, tails = 0;
    const std::size_t headGroups = Groups(original.substr(0, gap), head, heads);
    const std::size_t tailGroups = gap == std::string_view::npos ? 0 : Groups(original.substr(gap + 2), tail, tails);
    const auto group = [&](std::size_t i) { return unsigned(address[2 * i]) << 8 | address[2 * i + 1]; };
    bool hiddenZero = headGroups + tailGroups <= 8;
    for (std::size_t i = headGroups; hiddenZero && i < 8 - tailGroups; ++i)
        hiddenZero = group(i) == 0;
    char text[kMaxIPv6Length];
    if (!hiddenZero) {
        char *end = WriteIPv6(address, dotted, text);
        if (upper)
            std::transform(text, end, text, [](char c) { return c >= 'a' && c <= 'f' ? char(c - 32) : c; });
        out.append(text, std::size_t(end - text));
        return;
    }
    std::size_t at = 0; // the group written next
    const auto write = [&](const std::array<std::string_view, 8> &groups, std::size_t count) {
        for (std::size_t k = 0; k < count; ++k) {
            if (k)
                out += ':';
            const std::string_view g = groups[k];
            if (g.find('.') != std::string_view::npos) {
                AppendDotted(quint32(group(6)) << 16 | group(7), out);
                at += 2;
                continue;
            }
            const bool groupUpper = std::any_of(g.begin(), g.end(), IsUpper)
                                    || (upper && std::none_of(g.begin(), g.end(), IsLower));
            const std::size_t width = g.size() > 1 && g[0] == '0' ? g.size() : 0;
            out.append(text, std::size_t(WriteGroup(group(at++), width, groupUpper, text) - text));
        }
    };
    write(head, heads);
    if (gap != std::string_view::npos) {
        out += "::";
        at = 8 - tailGroups;
        write(tail, tails);
    }
}

bool AppendMappedText(std::string_view text, AddressMap &map, const DecodeSettings &settings, std::string &out)
{
    const std::string_view name = text.ends_with('.') ? text.substr(0, text.size() - 1) : text;
    std::string reason;
    Ipv6Bytes bytes;
    quint32 ipv4 = 0;
    const ReverseName reverse = ReadReverseName(name, bytes, ipv4);
    if (reverse == ReverseName::In4) {
        const quint32 m = map.ipv4(ipv4);
        AppendDotted((m & 255) << 24 | (m >> 8 & 255) << 16 | (m >> 16 & 255) << 8 | m >> 24, out);
        out.append(text.substr(name.size() - 13));
        return true;
    }
    if (reverse == ReverseName::Ip6) {
        const bool upper = std::any_of(name.begin(), name.end() - 9, IsUpper);
        const Ipv6Bytes m = MapIpv6(Bits128::Of(bytes), map, settings).bytes();
        for (int nibble = 31; nibble >= 0; --nibble) {
            const int v = m[std::size_t(nibble / 2)] >> (nibble % 2 ? 0 : 4) & 15;
            out += (upper ? "0123456789ABCDEF" : "0123456789abcdef")[v];
            out += '.';
        }
        out.append(text.substr(name.size() - 8));
        return true;
    }
    if (reverse != ReverseName::None)
        return false;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || !ReadIPv6(text.substr(1, close - 1), bytes))
            return false;
        out += '[';
        AppendMappedIpv6(text.substr(1, close - 1), map, settings, out);
        out.append(text.substr(close));
        return true;
    }
    if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view address = text.substr(0, slash);
        if (ReadIPv6(address, bytes)) {
            const auto length = ReadLength(text.substr(slash + 1), 128);
            if (!length)
                return false;
            int kept = *length;
            const Bits128 network = MapIpv6Network(Bits128::Of(bytes), kept, map, settings);
            AppendIpv6Like(address, network.bytes(), out);
            out += '/' + std::to_string(kept);
            return true;
        }
        const auto network = ReadIPv4Network(text, reason);
        if (!network)
            return false;
        const int kept = std::min(network->length, map.keptIpv4());
        char written[20];
        out.append(written, std::size_t(WriteNetwork({map.ipv4(network->first) & NetworkMask(kept), kept}, written) - written));
        return true;
    }
    if (ReadIPv6(text, bytes)) {
        AppendMappedIpv6(text, map, settings, out);
        return true;
    }
    if (const std::size_t dash = text.find('-'); dash != std::string_view::npos && map.keptIpv4() < 32) {
        const auto first = ReadStrictIPv4(text.substr(0, dash), reason);
        const auto last = ReadStrictIPv4(text.substr(dash + 1), reason);
        if (!first || !last)
            return false;
        AppendDotted(map.ipv4(*first), out);
        out += '-';
        AppendDotted(map.ipv4(*last) | ~NetworkMask(map.keptIpv4()), out);
        return true;
    }
    const auto address = ReadStrictIPv4(text, reason);
    if (!address)
        return false;
    AppendDotted(map.ipv4(*address), out);
    return true;
}

} // namespace octavane
