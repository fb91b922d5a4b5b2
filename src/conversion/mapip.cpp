#include "mapip.h"

#include "failure.h"
#include "numbers.h"

#include <QList>

namespace octavane {
namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Appends "high group:low group" of the dotted text's hex run to out. Only the first
// and the last four digits of the run are kept, but every piece is converted.
void appendGroups(QStringView dotted, QString &out)
{
    char16_t head[4];
    char16_t tail[4]; // the last four digits, oldest first
    qsizetype length = 0;
    auto push = [&](char16_t digit) {
        if (length < 4)
            head[length] = digit;
        tail[0] = tail[1];
        tail[1] = tail[2];
        tail[2] = tail[3];
        tail[3] = digit;
        ++length;
    };
    if (!dotted.isEmpty()) {
        qsizetype start = 0;
        for (;;) {
            const qsizetype dot = dotted.indexOf(u'.', start);
            const qsizetype stop = dot < 0 ? dotted.size() : dot;
            const unsigned char byte = ByteValue(dotted.mid(start, stop - start));
            push(kHexDigits[byte >> 4]);
            push(kHexDigits[byte & 0xF]);
            if (dot < 0)
                break;
            start = dot + 1;
        }
    }
    if (length < 4) {
        // A run shorter than four digits is both groups at once.
        const QStringView whole(head, length);
        out.append(whole);
        out.append(u':');
        out.append(whole);
        return;
    }
    out.append(QStringView(head, 4));
    out.append(u':');
    out.append(QStringView(tail, 4));
}

QString withGroups(const QString &prefix, QStringView dotted)
{
    QString out;
    out.reserve(prefix.size() + 9);
    out.append(prefix);
    appendGroups(dotted, out);
    return out;
}

} // namespace

unsigned char ByteValue(QStringView piece)
{
    const auto value = ReadNumber(piece);
    if (!value)
        throw Failure(failures::typeMismatch);
    const double rounded = RoundHalfEven(*value);
    if (!(rounded >= 0 && rounded <= 255))
        throw Failure(failures::overflow);
    return static_cast<unsigned char>(rounded);
}

bool AddressHexDigits(std::string_view text, char (&hex)[8])
{
    constexpr char kUpper[] = "0123456789ABCDEF";
    std::size_t at = 0;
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
        hex[piece * 2] = kUpper[value >> 4];
        hex[piece * 2 + 1] = kUpper[value & 0xF];
        if (piece < 3) {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
    }
    return at == text.size();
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
