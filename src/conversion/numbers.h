// The one reading of numbers that the octet checks and the byte conversion share,
// so that every text that passes the numeric test also converts.
#pragma once

#include <QStringView>
#include <optional>
#include <string_view>

namespace octavane {

// Reads the whole text as one decimal number: blanks (U+0020) before and after are
// ignored; a sign, digits with an optional decimal point (".5" and "5." count) and an
// exponent (e or E, optional sign, at least one digit) are accepted. Anything else,
// including "inf", "nan", hexadecimal prefixes and group separators, is not a number.
std::optional<double> ReadNumber(QStringView text);
// The same for UTF-8 text (only ASCII can make a number).
std::optional<double> ReadNumber(std::string_view text);

// Rounds a value to the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double value);

} // namespace octavane
