// Any list of texts and ticks through the two text layouts, against a simple
// reference rendering.
#include "export/text_export.h"
#include "fuzz_input.h"

#include <cstdlib>

using namespace octavane;

namespace {

QString pad(const QString &text, qsizetype width)
{
    return text + QString(std::max<qsizetype>(0, width - text.size()), u' ') + u'\t';
}

QString referenceFile(const fuzz::Table &t)
{
    std::vector<qsizetype> widths;
    for (qsizetype c = 0; c < t.headers.size(); ++c) {
        qsizetype w = t.headers[c].size();
        for (const QStringList &row : t.rows)
            w = std::max(w, row[c].size());
        widths.push_back(w);
    }
    QString out;
    for (qsizetype c = 0; c < t.headers.size(); ++c)
        out += pad(t.headers[c], widths[std::size_t(c)]);
    out += QStringLiteral("\r\n");
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!t.ticks[r])
            continue;
        for (qsizetype c = 0; c < t.headers.size(); ++c)
            out += pad(t.rows[r][c], widths[std::size_t(c)]);
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString referenceClipboard(const fuzz::Table &t)
{
    std::vector<qsizetype> widths;
    for (qsizetype c = 0; c < t.headers.size(); ++c) {
        qsizetype w = 0;
        for (const QStringList &row : t.rows)
            w = std::max(w, row[c].size());
        widths.push_back(w);
    }
    QString out;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!t.ticks[r])
            continue;
        QString line;
        for (qsizetype c = 0; c < t.headers.size(); ++c)
            line += pad(t.rows[r][c], widths[std::size_t(c)]);
        line.chop(1);
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + QStringLiteral("\r\n");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::App();
    fuzz::Input in(data, size);
    const fuzz::Table table = fuzz::ReadTable(in);
    ListView list;
    fuzz::Fill(list, table);
    EventPump pump;
    if (RenderFileLayout(list, pump) != referenceFile(table))
        std::abort();
    if (RenderClipboardLayout(list, pump) != referenceClipboard(table))
        std::abort();
    return 0;
}
