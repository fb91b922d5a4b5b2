// The four IPv6 spellings of the IPv4-compatible address of a dotted text.
// IPv6Full and IPv6Shorthand convert the pieces to bytes and raise Failure
// ("Overflow" or "Type mismatch") when a piece has no byte value; the two
// dot-notation forms are a fixed prefix in front of the text and never fail.
#pragma once

#include "conversion/forms.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>

namespace octavane {

QString IPv6Full(QStringView dotted);
QString IPv6Shorthand(QStringView dotted);
QString DotNotationFull(QStringView dotted);
QString DotNotationShorthand(QStringView dotted);

// The common case, read in one pass: a text of exactly four pieces of one to three
// decimal digits, each 255 or less. Gives the 32 bits whose hex digits are what
// IPv6Full and IPv6Shorthand give for it; false for any other text.
bool ReadCommonAddress(std::string_view text, quint32 &address);

// Why IPv6Full and IPv6Shorthand fail for a dotted text, in words ("300 is more than
// 255", "not a number: 'abc'"); nullopt when they succeed. It runs them to find out.
std::optional<QString> ConversionProblem(QStringView dotted);

// The byte value of one piece: the number rounded half to even, 0 to 255.
unsigned char ByteValue(QStringView piece);
unsigned char ByteValue(std::string_view piece);

// A compatible form (or the text itself) of any UTF-8 text, as the batch window writes
// it: the same as IPv6Full and the others, and raising the same failures.
void AppendCompatibleFormOfText(AddressForm form, std::string_view text, std::string &out);

} // namespace octavane
