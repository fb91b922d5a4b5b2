// Every spelling of an address that the program writes, named once: the text as
// given, the four IPv4-compatible forms and the embeddings, with the names, headers and
// labels users see for them, and the one writer of each spelling. The windows, the row
// storage of big lists and the command line all write through here.
#pragma once

#include "conversion/embeddings.h"

#include <QString>

#include <array>
#include <cstring>

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace octavane {

enum class AddressForm { Original, Full, Shorthand, DotFull, DotShorthand, Mapped, MappedHex, SixToFour, Nat64, Rfc5952, Ptr4, Ptr6 };

struct FormInfo {
    AddressForm form;
    std::string_view name;              // the command line's column name
    QString header;                     // the result list's and saved file's column header
    QString label;                      // what the main window and the menus call it
    std::string_view help;              // one line for --help and the man page
    std::optional<Embedding> embedding; // for the embeddings
};

// In column order: the text, the four compatible forms, then the embeddings.
std::span<const FormInfo> Forms();
const FormInfo &Info(AddressForm form);
// The result list's columns: the text and the four compatible forms.
inline constexpr int kCompatibleColumns = 5;
std::span<const FormInfo> CompatibleForms();

// The prefixes of the full and the shorthand forms.
inline constexpr std::string_view kFullPrefixText = "0000:0000:0000:0000:0000:0000:";
inline constexpr std::string_view kShortPrefixText = "::";
inline const QString kFullPrefix = QString::fromLatin1(kFullPrefixText);
inline const QString kShortPrefix = QString::fromLatin1(kShortPrefixText);

// "HHHH:LLLL" of eight upper-case hex digits: the tail of the full and shorthand forms.
inline constexpr std::size_t kHexGroupsLength = 9;
inline char *WriteHexGroups(const char (&hex)[8], char *out)
{
    std::memcpy(out, hex, 4);
    out[4] = ':';
    std::memcpy(out + 5, hex + 4, 4);
    return out + kHexGroupsLength;
}
// The two upper-case hex digits of each byte, from static storage (a table built on the
// stack for every call would stall each lookup).
inline constexpr std::array<std::array<char, 2>, 256> kUpperHexPairs = [] {
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b)
        pairs[std::size_t(b)] = {kUpper[b >> 4], kUpper[b & 15]};
    return pairs;
}();
inline void HexDigits(quint32 address, char (&hex)[8])
{
    for (int i = 0; i < 4; ++i)
        std::memcpy(hex + 2 * i, kUpperHexPairs[(address >> (24 - 8 * i)) & 255].data(), 2);
}
// The same "HHHH:LLLL" of an address, each pair written where it goes: a copy through
// hex[8] would read back bytes just stored in pieces, which stalls the processor.
inline char *WriteHexGroups(quint32 address, char *out)
{
    for (int i = 0; i < 4; ++i)
        std::memcpy(out + 2 * i + (i >= 2), kUpperHexPairs[(address >> (24 - 8 * i)) & 255].data(), 2);
    out[4] = ':';
    return out + kHexGroupsLength;
}

// A form of an address written as `text` whose 32 bits are `address`, as at most two
// pieces written one after the other: fixed prefixes, the text itself (the dot-notation
// forms carry it as it is) and what is written into `buffer`, of kMaxFormBuffer bytes at
// least. Allocates nothing.
struct FormPieces {
    std::string_view head, tail;
};
inline constexpr std::size_t kMaxFormBuffer = kMaxEmbeddingLength;
// Inline: the command line spells every cell of every row through it.
inline FormPieces SpellForm(AddressForm form, std::string_view text, quint32 address, const Nat64Prefix &prefix,
                            char *buffer)
{
    const auto hexGroups = [&] { return std::string_view(buffer, std::size_t(WriteHexGroups(address, buffer) - buffer)); };
    switch (form) {
    case AddressForm::Original: return {text, {}};
    case AddressForm::Full: return {kFullPrefixText, hexGroups()};
    case AddressForm::Shorthand: return {kShortPrefixText, hexGroups()};
    case AddressForm::DotFull: return {kFullPrefixText, text};
    case AddressForm::DotShorthand: return {kShortPrefixText, text};
    default: {
        const char *end = WriteEmbedding(*Info(form).embedding, address, prefix, buffer);
        return {std::string_view(buffer, std::size_t(end - buffer)), {}};
    }
    }
}

// Appends a compatible form (or the text itself), spelled as above.
void AppendCompatibleForm(AddressForm form, std::string_view text, quint32 address, std::string &out);
// Its length in characters, from the text's.
qint64 CompatibleFormLength(AddressForm form, qint64 textLength);

} // namespace octavane
