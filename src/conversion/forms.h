// Every spelling of an address that the program writes, named once: the text as
// given, the four IPv4-compatible forms and the embeddings, with the names, headers and
// labels users see for them, and the one writer of each spelling. The windows, the row
// storage of big lists and the command line all write through here.
#pragma once

#include "conversion/embeddings.h"

#include <QString>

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
char *WriteHexGroups(const char (&hex)[8], char *out);
void HexDigits(quint32 address, char (&hex)[8]);

// Appends a compatible form (or the text itself) of an address written as `text` whose
// 32 bits are `address`. The dot-notation forms carry the text as it is.
void AppendCompatibleForm(AddressForm form, std::string_view text, quint32 address, std::string &out);
// Its length in characters, from the text's.
qint64 CompatibleFormLength(AddressForm form, qint64 textLength);

// Appends any form of an address read strictly, whose canonical text is `text`.
void AppendForm(AddressForm form, std::string_view text, quint32 address, const Nat64Prefix &prefix, std::string &out);

} // namespace octavane
