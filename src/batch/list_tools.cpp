#include "list_tools.h"

#include "conversion/mapip.h"
#include "conversion/ipv4_network.h"
#include "lists/reading.h"

#include <QLocale>

#include <deque>
#include <string>
#include <vector>

namespace octavane {
namespace {

// Calls take(text) for each chosen row (every row when none is chosen), with the
// row's first cell as UTF-8; a row it does not take is copied into `out` as it is.
// `spans`, when given, receives the rows of `out` that each chosen range became.
template <class Take>
void Rebuild(const RowStore &rows, const RowRanges &chosen, RowStore *out, RowRanges *spans, Take &&take)
{
    const RowRanges all{{0, rows.rows() - 1}};
    std::string wide;
    qint64 r = 0;
    const auto copyUpTo = [&](qint64 end) {
        for (; r < end; ++r)
            if (out)
                out->appendCopy(rows, r);
    };
    for (const auto &[first, last] : chosen.empty() ? all : chosen) {
        copyUpTo(std::min(first, rows.rows()));
        const qint64 start = out ? out->rows() : 0;
        for (; r <= last && r < rows.rows(); ++r) {
            std::string_view text;
            if (!rows.asciiText(r, text)) {
                wide.clear();
                rows.appendUtf8(r, 0, wide);
                text = wide;
            }
            if (!take(text) && out)
                out->appendCopy(rows, r);
        }
        if (spans && out && out->rows() > start)
            spans->emplace_back(start, out->rows() - 1);
    }
    copyUpTo(rows.rows());
}

qint64 RangeRows(const RowRanges &ranges)
{
    qint64 n = 0;
    for (const auto &[first, last] : ranges)
        n += last - first + 1;
    return n;
}

qint64 ChosenCount(const RowStore &rows, const RowRanges &chosen)
{
    if (chosen.empty())
        return rows.rows();
    qint64 n = 0;
    for (const auto &[first, last] : chosen)
        n += std::max<qint64>(0, std::min(last, rows.rows() - 1) - first + 1);
    return n;
}

void AppendText(RowStore &out, const char *begin, const char *end)
{
    out.appendUtf8Row(QByteArrayView(begin, end - begin));
}

// A network or a range; false for any other text.
bool ReadNetworkOrRange(std::string_view text, TextReading &reading)
{
    if (text.find_first_of("/-") == std::string_view::npos)
        return false; // no network and no range: spare the reading
    static const ReadingSettings plain;
    ReadText(TrimBlanks(text), plain, reading);
    return reading.is == TextReading::Is::Network || reading.is == TextReading::Is::Range;
}

QString Grouped(quint64 n) { return QLocale(QLocale::English).toString(n); }

// "1 row", "2 rows"
QString Rows(quint64 n) { return Grouped(n) + (n == 1 ? QStringLiteral(" row") : QStringLiteral(" rows")); }
QString Addresses(quint64 n)
{
    return Grouped(n) + (n == 1 ? QStringLiteral(" address") : QStringLiteral(" addresses"));
}

} // namespace

RowRanges ToolRows(const RowRanges &selected)
{
    return RangeRows(selected) > 1 ? selected : RowRanges();
}

QString ToolCaption(const QString &name, const RowRanges &chosen, qint64 rows)
{
    return chosen.empty() ? QStringLiteral("%1 (all %2)").arg(name, Grouped(quint64(rows)))
                          : QStringLiteral("%1 (%2 selected)").arg(name, Grouped(quint64(RangeRows(chosen))));
}

DecodedRows DecodeRows(const RowStore &rows, const RowRanges &chosen, const DecodeSettings &settings,
                       RowStore &out)
{
    DecodedRows done;
    done.read = ChosenCount(rows, chosen);
    out.reserve(rows.rows());
    TextReading reading;
    Rebuild(rows, chosen, &out, nullptr, [&](std::string_view text) {
        const Decoded d = Decode(text, settings);
        if (!d.ok()) {
            done.noIpv4 += !ReadNetworkOrRange(text, reading); // an IPv4 range stays too
            return false;
        }
        if (d.kind == EmbeddingKind::Ipv4)
            return false;
        char buffer[24];
        AppendText(out, buffer, d.network() ? WriteNetwork({d.ipv4, d.length}, buffer) : WriteDotted(d.ipv4, buffer));
        ++done.changed;
        return true;
    });
    return done;
}

QString DecodedMessage(const DecodedRows &done)
{
    if (done.read == 0)
        return QStringLiteral("There are no rows to decode.");
    QString text = QStringLiteral("%1 changed to the IPv4 address inside; %2 had no IPv4 inside")
                       .arg(Rows(quint64(done.changed)), Rows(quint64(done.noIpv4)));
    // The other rows held IPv4 text already (an address, a network or a range).
    const qint64 already = done.read - done.changed - done.noIpv4;
    if (already > 0)
        text += QStringLiteral("; %1 %2 IPv4 already")
                    .arg(Rows(quint64(already)), already == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    return text + u'.';
}

ExpandedRows ExpandRows(const RowStore &rows, const RowRanges &chosen, RowStore &out)
{
    ExpandedRows done;
    done.read = ChosenCount(rows, chosen);
    TextReading reading;
    // First only count, so that too many addresses build nothing.
    Rebuild(rows, chosen, nullptr, nullptr, [&](std::string_view text) {
        if (ReadNetworkOrRange(text, reading) && reading.size() <= kMaxRowAddresses)
            done.addresses += reading.size();
        return false;
    });
    if (done.addresses > kMaxExpandedAddresses) {
        done.tooMany = true;
        return done;
    }
    out.reserve(rows.rows() + qint64(done.addresses));
    Rebuild(rows, chosen, &out, chosen.empty() ? nullptr : &done.chosenAfter, [&](std::string_view text) {
        if (!ReadNetworkOrRange(text, reading))
            return false;
        if (reading.size() > kMaxRowAddresses) {
            done.stayed.emplace_back(out.rows(), reading.size());
            return false;
        }
        AddressRun run(reading.first(), reading.last);
        quint32 address = 0;
        char buffer[16];
        while (run.next(address))
            AppendText(out, buffer, WriteDotted(address, buffer));
        ++done.expanded;
        return true;
    });
    return done;
}

QString StayedReason(quint64 addresses)
{
    return QStringLiteral("%1, more than %2: Expand Networks leaves it as it is")
        .arg(Addresses(addresses), Grouped(kMaxRowAddresses));
}

QString ExpandedMessage(const ExpandedRows &done, const RowStore &out, bool selected)
{
    if (done.read == 0)
        return QStringLiteral("There are no rows to expand.");
    if (done.tooMany)
        return QStringLiteral("Nothing was expanded: the rows would give %1, more than %2 at once. "
                              "Select fewer rows.")
            .arg(Addresses(done.addresses), Grouped(kMaxExpandedAddresses));
    if (done.expanded == 0 && done.stayed.empty())
        return selected ? QStringLiteral("No selected row holds a network or a range.")
                        : QStringLiteral("No row holds a network or a range.");
    QString text = done.expanded == 0 ? QStringLiteral("No row was expanded.")
                   : QStringLiteral("%1 %2 expanded into %3.")
                         .arg(Rows(quint64(done.expanded)), done.expanded == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                              Addresses(done.addresses));
    if (done.stayed.empty())
        return text;
    text += (done.stayed.size() == 1
                 ? QStringLiteral("\r\rThis row stayed as it is because it would give more than %1:")
                 : QStringLiteral("\r\rThese rows stayed as they are because each would give more than %1:"))
                .arg(Addresses(kMaxRowAddresses));
    constexpr std::size_t kNamed = 10;
    for (std::size_t i = 0; i < done.stayed.size() && i < kNamed; ++i) {
        const auto &[row, addresses] = done.stayed[i];
        text += QStringLiteral("\r%1 (row %2, %3)").arg(out.cell(row, 0).trimmed(), Grouped(quint64(row) + 1), Addresses(addresses));
    }
    if (done.stayed.size() > kNamed)
        text += QStringLiteral("\rand %1 more.").arg(Rows(done.stayed.size() - kNamed));
    return text;
}

DuplicateRows RemoveDuplicateRows(const RowStore &rows, RowStore &out)
{
    DuplicateRows done;
    done.read = rows.rows();
    // Each row's text: a view of the list's own bytes (an ASCII row) or of a copy as UTF-8;
    // the list stays as it is while they are looked at.
    std::vector<std::string_view> texts(std::size_t(rows.rows()));
    std::deque<std::string> wide;
    for (qint64 r = 0; r < rows.rows(); ++r)
        if (!rows.asciiText(r, texts[std::size_t(r)]))
            rows.appendUtf8(r, 0, wide.emplace_back()), texts[std::size_t(r)] = wide.back();
    // Open addressing, at most half full: each slot holds a kept row's number plus one.
    std::size_t size = 2;
    while (size < 2 * texts.size())
        size *= 2;
    std::vector<std::uint32_t> kept(size);
    out.reserve(rows.rows());
    for (std::size_t r = 0; r < texts.size(); ++r) {
        std::size_t at = std::hash<std::string_view>()(texts[r]) & (size - 1);
        while (kept[at] && texts[kept[at] - 1] != texts[r])
            at = (at + 1) & (size - 1);
        if (kept[at]) {
            ++done.removed;
            continue;
        }
        kept[at] = std::uint32_t(r + 1);
        out.appendCopy(rows, qint64(r));
    }
    return done;
}

QString DuplicatesMessage(const DuplicateRows &done)
{
    if (done.removed == 0)
        return done.read == 0 ? QStringLiteral("There are no rows to look at.")
                              : QStringLiteral("No row was a duplicate: the list stays as it is.");
    return QStringLiteral("Duplicate rows removed: %1 (the first row of each text stays); %2 left.")
        .arg(Grouped(quint64(done.removed)), Rows(quint64(done.read - done.removed)));
}

std::optional<QString> ListRowProblem(const QString &text, const DecodeSettings &settings)
{
    auto problem = ConversionProblem(text);
    if (problem && text.contains(u':') && Decode(text.toStdString(), settings).ok())
        return QStringLiteral("an IPv6 address: Decode IPv6 Rows finds the IPv4 inside");
    if (!problem || (!text.contains(u'/') && !text.contains(u'-')))
        return problem;
    TextReading reading;
    if (ReadNetworkOrRange(text.toStdString(), reading))
        return QStringLiteral("a network: Expand Networks lists its addresses");
    return problem;
}

} // namespace octavane
