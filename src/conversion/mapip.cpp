#include "mapip.h"

#include "failure.h"
#include "numbers.h"

#include <QList>

#include <cstring>

namespace octavane {
namespace {

char16_t Unit(QChar c) { return c.unicode(); }
char16_t Unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
QStringView Piece(QStringView text, qsizetype start, qsizetype n) { return text.sliced(start, n); }
std::string_view Piece(std::string_view text, std::size_t start, std::size_t n) { return text.substr(start, n); }

// Writes "high group:low group" of the dotted text's hex run and returns its end. Only
// the first and the last four digits of the run are kept, but every piece is
// converted. A run shorter than four digits is both groups at once.
template <class View>
char *WriteGroups(View dotted, char *out)
{
    constexpr char kUpper[] = "0123456789ABCDEF";
    char hex[8]; // the first four digits, then the last four, oldest first
    qsizetype length = 0;
    auto push = [&](char digit) {
        if (length < 4)
            hex[length] = digit;
        hex[4] = hex[5];
        hex[5] = hex[6];
        hex[6] = hex[7];
        hex[7] = digit;
        ++length;
    };
    if (!dotted.empty()) {
        using Size = decltype(dotted.size());
        Size start = 0;
        for (;;) {
            Size dot = start;
            while (dot < dotted.size() && Unit(dotted[dot]) != u'.')
                ++dot;
            const unsigned char byte = ByteValue(Piece(dotted, start, dot - start));
            push(kUpper[byte >> 4]);
            push(kUpper[byte & 0xF]);
            if (dot == dotted.size())
                break;
            start = dot + 1;
        }
    }
    if (length < 4) {
        std::memcpy(out, hex, std::size_t(length));
        out[length] = ':';
        std::memcpy(out + length + 1, hex, std::size_t(length));
        return out + 2 * length + 1;
    }
    return WriteHexGroups(hex, out);
}

QString withGroups(const QString &prefix, QStringView dotted)
{
    char groups[kHexGroupsLength];
    const char *end = WriteGroups(QStringView(dotted), groups);
    QString out;
    out.reserve(prefix.size() + qsizetype(kHexGroupsLength));
    out.append(prefix);
    out.append(QLatin1StringView(groups, end - groups));
    return out;
}

} // namespace

template <class View>
unsigned char ByteValueIn(View piece)
{
    const auto value = ReadNumber(piece);
    if (!value)
        throw Failure(failures::typeMismatch);
    const double rounded = RoundHalfEven(*value);
    if (!(rounded >= 0 && rounded <= 255))
        throw Failure(failures::overflow);
    return static_cast<unsigned char>(rounded);
}

bool ReadCommonAddress(std::string_view text, quint32 &address)
{
    std::size_t at = 0;
    quint32 bits = 0;
    for (int piece = 0; piece < 4; ++piece) {
        unsigned value = 0;
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
            value = value * 10 + unsigned(text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        bits = bits << 8 | value;
        if (piece < 3) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
    }
    if (at != text.size())
        return false;
    address = bits;
    return true;
}

unsigned char ByteValue(QStringView piece) { return ByteValueIn(piece); }

unsigned char ByteValue(std::string_view piece) { return ByteValueIn(piece); }

void AppendCompatibleFormOfText(AddressForm form, std::string_view text, std::string &out)
{
    switch (form) {
    case AddressForm::Full:
    case AddressForm::Shorthand: {
        char groups[kHexGroupsLength];
        const char *end = WriteGroups(text, groups); // may raise before anything is written
        out.append(form == AddressForm::Full ? kFullPrefixText : kShortPrefixText).append(groups, std::size_t(end - groups));
        break;
    }
    default:
        AppendCompatibleForm(form, text, 0, out);
        break;
    }
}

std::optional<QString> ConversionProblem(QStringView dotted)
{
    try {
        IPv6Full(dotted);
        return std::nullopt;
    } catch (const Failure &failure) {
        for (const QStringView piece : dotted.split(u'.')) {
            const auto value = ReadNumber(piece);
            if (!value)
                return piece.isEmpty() ? QStringLiteral("a number is missing")
                                       : QStringLiteral("not a number: '%1'").arg(piece);
            const double rounded = RoundHalfEven(*value);
            if (rounded > 255)
                return QStringLiteral("%1 is more than 255").arg(piece.trimmed());
            if (rounded < 0)
                return QStringLiteral("%1 is less than 0").arg(piece.trimmed());
        }
        return failure.description();
    }
}

QString IPv6Full(QStringView dotted) { return withGroups(kFullPrefix, dotted); }

QString IPv6Shorthand(QStringView dotted) { return withGroups(kShortPrefix, dotted); }

QString DotNotationFull(QStringView dotted)
{
    QString out;
    out.reserve(kFullPrefix.size() + dotted.size());
    return out.append(kFullPrefix).append(dotted);
}

QString DotNotationShorthand(QStringView dotted)
{
    QString out;
    out.reserve(kShortPrefix.size() + dotted.size());
    return out.append(kShortPrefix).append(dotted);
}

} // namespace octavane
