#include "octets.h"

#include "numbers.h"

#include <array>

namespace octavane {

QString JoinOctets(const QString &text1, const QString &text2, const QString &text3,
                   const QString &text4)
{
    return text1 + u'.' + text2 + u'.' + text3 + u'.' + text4;
}

OctetCheck CheckOctets(const QString &text1, const QString &text2, const QString &text3,
                       const QString &text4)
{
    const std::array<const QString *, 4> texts{&text1, &text2, &text3, &text4};
    std::array<double, 4> values{};
    bool allNumbers = true;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto value = ReadNumber(*texts[i]);
        if (value)
            values[i] = *value;
        else
            allNumbers = false;
    }
    if (!allNumbers)
        return {false, kNumbersMustBeEntered, {}};

    bool allInRange = true;
    for (const double value : values)
        allInRange = allInRange && value < 256;
    if (!allInRange)
        return {false, kNumbersMustBe255OrLess, {}};

    return {true, {}, JoinOctets(text1, text2, text3, text4)};
}

} // namespace octavane
