#include "forms.h"

#include <array>
#include <cstring>

namespace octavane {
namespace {

const std::array<FormInfo, 12> &Table()
{
    static const std::array<FormInfo, 12> table = {{
        {AddressForm::Original, "original", QStringLiteral("Original"), QStringLiteral("IPv4 Address"),
         "the text as given", std::nullopt},
        {AddressForm::Full, "full", QStringLiteral(" IPv6 Full Address"), QStringLiteral("IPv6 Full Address"),
         "full form (0000:0000:0000:0000:0000:0000:C0A8:0001)", std::nullopt},
        {AddressForm::Shorthand, "short", QStringLiteral(" IPv6 Shorthand Address"), QStringLiteral("IPv6 Shorthand Address"),
         "shorthand form (::C0A8:0001)", std::nullopt},
        {AddressForm::DotFull, "dotfull", QStringLiteral(" IPv6 and Dot Notation Full Address"),
         QStringLiteral("IPv6 & Dot Notation Full Address"),
         "full form in dot notation (0000:0000:...:0000:192.168.0.1)", std::nullopt},
        {AddressForm::DotShorthand, "dotshort", QStringLiteral(" IPv6 and Dot Notation Shorthand Address"),
         QStringLiteral("IPv6 & Dot Notation Shorthand Address"),
         "shorthand form in dot notation (::192.168.0.1)", std::nullopt},
        {AddressForm::Mapped, "mapped", QStringLiteral(" IPv4-mapped"), QStringLiteral("IPv4-mapped"),
         "IPv4-mapped address (::ffff:192.0.2.33)", Embedding::Mapped},
        {AddressForm::MappedHex, "mappedhex", QStringLiteral(" IPv4-mapped, hexadecimal"),
         QStringLiteral("IPv4-mapped, hexadecimal"), "IPv4-mapped address in hexadecimal (::ffff:c000:221)",
         Embedding::MappedHex},
        {AddressForm::SixToFour, "6to4", QStringLiteral(" 6to4 prefix"), QStringLiteral("6to4 prefix"),
         "the site's 6to4 prefix (2002:c000:221::/48)", Embedding::SixToFour},
        {AddressForm::Nat64, "nat64", QStringLiteral(" NAT64"), QStringLiteral("NAT64"),
         "the address under the NAT64 prefix, as RFC 6052 embeds it", Embedding::Nat64},
        {AddressForm::Rfc5952, "rfc5952", QStringLiteral(" IPv4-compatible, RFC 5952"),
         QStringLiteral("IPv4-compatible, RFC 5952"), "IPv4-compatible address as RFC 5952 text (::c000:221)",
         Embedding::Rfc5952},
        {AddressForm::Ptr4, "ptr4", QStringLiteral(" Reverse name, IPv4"), QStringLiteral("Reverse name, IPv4"),
         "reverse name of the address (33.2.0.192.in-addr.arpa)", Embedding::Ptr4},
        {AddressForm::Ptr6, "ptr6", QStringLiteral(" Reverse name, NAT64"), QStringLiteral("Reverse name, NAT64"),
         "reverse name of its NAT64 address (... .ip6.arpa)", Embedding::Ptr6},
    }};
    return table;
}

} // namespace

std::span<const FormInfo> Forms() { return Table(); }

const FormInfo &Info(AddressForm form) { return Table()[std::size_t(form)]; }

std::span<const FormInfo> CompatibleForms() { return Forms().first(kCompatibleColumns); }

void AppendCompatibleForm(AddressForm form, std::string_view text, quint32 address, std::string &out)
{
    static const Nat64Prefix unused; // the compatible forms have no prefix
    char buffer[kMaxFormBuffer];
    const FormPieces pieces = SpellForm(form, text, address, unused, buffer);
    out.append(pieces.head).append(pieces.tail);
}

qint64 CompatibleFormLength(AddressForm form, qint64 textLength)
{
    switch (form) {
    case AddressForm::Original: return textLength;
    case AddressForm::Full: return qint64(kFullPrefixText.size() + kHexGroupsLength);
    case AddressForm::Shorthand: return qint64(kShortPrefixText.size() + kHexGroupsLength);
    case AddressForm::DotFull: return qint64(kFullPrefixText.size()) + textLength;
    case AddressForm::DotShorthand: return qint64(kShortPrefixText.size()) + textLength;
    default: return 0;
    }
}

} // namespace octavane
