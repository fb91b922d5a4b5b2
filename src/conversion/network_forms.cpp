#include "network_forms.h"

#include "conversion/reverse_names.h"

#include <string>

namespace octavane {
namespace {

constexpr char kLower[] = "0123456789abcdef";

std::string Text(const char *begin, const char *end) { return std::string(begin, std::size_t(end - begin)); }

// "a /25 is no in-addr.arpa zone: the nearest are Z (/24) and its 128 /32 zones 0 to 127".
// write(length, out) writes the zone of that length holding the network; label(last)
// the label of the first or the last zone inside it.
template <class WriteZone, class Label>
std::string NoZone(std::string_view what, int length, int unit, WriteZone write, Label label)
{
    const int below = length / unit * unit, above = below + unit;
    char zone[kMaxFormBuffer];
    return "a /" + std::to_string(length) + " is no " + std::string(what) + " zone: the nearest are "
           + Text(zone, write(below, zone)) + " (/" + std::to_string(below) + ") and its "
           + std::to_string(std::uint64_t(1) << (above - length)) + " /" + std::to_string(above) + " zones "
           + label(false) + " to " + label(true);
}

} // namespace

std::optional<FormPieces> SpellNetworkForm(AddressForm form, std::string_view text, const Ipv4Network &network,
                                           const Nat64Prefix &prefix, char *buffer, std::string &reason)
{
    const quint32 first = network.first;
    const int n = network.length;
    const auto piece = [buffer](const char *end) { return std::string_view(buffer, std::size_t(end - buffer)); };
    const auto v6 = [&](const Ipv6Bytes &bytes, bool dotted, int length) {
        return FormPieces{piece(WriteLength(length, WriteIPv6(bytes, dotted, buffer))), {}};
    };
    switch (form) {
    case AddressForm::Original: return FormPieces{text, {}};
    case AddressForm::Full:
    case AddressForm::Shorthand: {
        const std::string_view head = form == AddressForm::Full ? kFullPrefixText : kShortPrefixText;
        return FormPieces{head, piece(WriteLength(96 + n, WriteHexGroups(first, buffer)))};
    }
    case AddressForm::DotFull:
    case AddressForm::DotShorthand: {
        const std::string_view head = form == AddressForm::DotFull ? kFullPrefixText : kShortPrefixText;
        return FormPieces{head, piece(WriteLength(96 + n, WriteDotted(first, buffer)))};
    }
    case AddressForm::Mapped: return v6(WithIpv4(kMappedPrefix, first, 12), true, 96 + n);
    case AddressForm::MappedHex: return v6(WithIpv4(kMappedPrefix, first, 12), false, 96 + n);
    case AddressForm::Rfc5952: return v6(WithIpv4({}, first, 12), false, 96 + n);
    case AddressForm::SixToFour: return v6(WithIpv4({0x20, 0x02}, first, 2), false, 16 + n);
    case AddressForm::Nat64:
        return v6(Nat64Address(first, prefix), prefix.length == 96, Nat64NetworkLength(prefix.length, n));
    case AddressForm::Ptr4: {
        if (n % 8 == 0)
            return FormPieces{piece(WriteIn4Zone(first, n / 8, buffer)), {}};
        reason = NoZone(
            "in-addr.arpa", n, 8, [first](int length, char *out) { return WriteIn4Zone(first, length / 8, out); },
            [&network, n](bool last) { return std::to_string((last ? network.last() : network.first) >> (24 - n / 8 * 8) & 255); });
        return std::nullopt;
    }
    case AddressForm::Ptr6: {
        const Ipv6Bytes bytes = Nat64Address(first, prefix);
        const int length = Nat64NetworkLength(prefix.length, n);
        if (length % 4 == 0)
            return FormPieces{piece(WriteIn6Zone(bytes, length / 4, buffer)), {}};
        const Ipv6Bytes lastBytes = Nat64Address(network.last(), prefix);
        const int nibble = length / 4;
        reason = NoZone(
            "ip6.arpa", length, 4, [&bytes](int zone, char *out) { return WriteIn6Zone(bytes, zone / 4, out); },
            [&](bool last) {
                const std::uint8_t byte = (last ? lastBytes : bytes)[std::size_t(nibble / 2)];
                return std::string(1, kLower[nibble % 2 == 0 ? byte >> 4 : byte & 15]);
            });
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace octavane
