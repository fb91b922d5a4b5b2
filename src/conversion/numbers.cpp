#include "numbers.h"

#include <cmath>
#include <clocale>
#include <cstdlib>
#include <string>
#ifdef _WIN32
#include <locale.h>
#else
#include <locale.h>
#endif

namespace octavane {
namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

char16_t unit(QChar c) { return c.unicode(); }
char16_t unit(char c) { return char16_t(static_cast<unsigned char>(c)); }

// Decimal reading in the "C" locale whatever the user's locale says.
double parseC(const char *text)
{
#ifdef _WIN32
    static _locale_t c = _create_locale(LC_NUMERIC, "C");
    return _strtod_l(text, nullptr, c);
#else
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text, nullptr, c);
#endif
}

template <class View>
std::optional<double> ReadNumberIn(View text)
{
    using Size = decltype(text.size());
    Size begin = 0;
    Size end = text.size();
    while (begin < end && unit(text[begin]) == u' ')
        ++begin;
    while (end > begin && unit(text[end - 1]) == u' ')
        --end;
    if (begin == end)
        return std::nullopt;

    // Validate the grammar first: only then is the library parser asked.
    Size i = begin;
    bool negative = false;
    if (unit(text[i]) == u'+' || unit(text[i]) == u'-') {
        negative = unit(text[i]) == u'-';
        ++i;
    }
    const Size mantissaStart = i;
    Size intDigits = 0;
    while (i < end && isDigit(unit(text[i]))) {
        ++i;
        ++intDigits;
    }
    Size fracDigits = 0;
    bool hasPoint = false;
    if (i < end && unit(text[i]) == u'.') {
        hasPoint = true;
        ++i;
        while (i < end && isDigit(unit(text[i]))) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    bool hasExponent = false;
    if (i < end && (unit(text[i]) == u'e' || unit(text[i]) == u'E')) {
        hasExponent = true;
        ++i;
        if (i < end && (unit(text[i]) == u'+' || unit(text[i]) == u'-'))
            ++i;
        Size expDigits = 0;
        while (i < end && isDigit(unit(text[i]))) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;

    // Short plain integers, the common case, need no library call.
    if (!hasPoint && !hasExponent && intDigits <= 9) {
        double value = 0;
        for (Size k = mantissaStart; k < end; ++k)
            value = value * 10 + (unit(text[k]) - u'0');
        return negative ? -value : value;
    }

    std::string ascii;
    ascii.reserve(std::size_t(end - begin));
    for (Size k = begin; k < end; ++k)
        ascii.push_back(char(unit(text[k])));
    return parseC(ascii.c_str());
}

} // namespace

std::optional<double> ReadNumber(QStringView text) { return ReadNumberIn(text); }

std::optional<double> ReadNumber(std::string_view text) { return ReadNumberIn(text); }

double RoundHalfEven(double value)
{
    // std::nearbyint follows the current rounding mode, which the program never changes
    // from round-to-nearest-even; rounding explicitly keeps this independent of it.
    const double floorValue = std::floor(value);
    const double diff = value - floorValue;
    if (diff < 0.5)
        return floorValue;
    if (diff > 0.5)
        return floorValue + 1;
    return std::fmod(floorValue, 2.0) == 0 ? floorValue : floorValue + 1;
}

} // namespace octavane
