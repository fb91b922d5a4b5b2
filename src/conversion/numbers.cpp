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

} // namespace

std::optional<double> ReadNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    if (begin == end)
        return std::nullopt;

    // Validate the grammar first: only then is the library parser asked.
    qsizetype i = begin;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-') {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype mantissaStart = i;
    qsizetype intDigits = 0;
    while (i < end && isDigit(text[i].unicode())) {
        ++i;
        ++intDigits;
    }
    qsizetype fracDigits = 0;
    bool hasPoint = false;
    if (i < end && text[i] == u'.') {
        hasPoint = true;
        ++i;
        while (i < end && isDigit(text[i].unicode())) {
            ++i;
            ++fracDigits;
        }
    }
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    bool hasExponent = false;
    if (i < end && (text[i] == u'e' || text[i] == u'E')) {
        hasExponent = true;
        ++i;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < end && isDigit(text[i].unicode())) {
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
        for (qsizetype k = mantissaStart; k < end; ++k)
            value = value * 10 + (text[k].unicode() - u'0');
        return negative ? -value : value;
    }

    std::string ascii;
    ascii.reserve(std::size_t(end - begin));
    for (qsizetype k = begin; k < end; ++k)
        ascii.push_back(char(text[k].unicode()));
    return parseC(ascii.c_str());
}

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
