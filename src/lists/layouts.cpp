#include "layouts.h"

#include <algorithm>

namespace octavane {
namespace {

void Pad(qint64 length, qint64 width, std::string &out)
{
    if (length < width)
        out.append(std::size_t(width - length), ' ');
}

} // namespace

std::vector<qint64> LayoutWidths(const RowStore &rows, const QStringList *headers)
{
    Q_ASSERT(!rows.widthsStale());
    std::vector<qint64> widths;
    for (int c = 0; c < rows.columns(); ++c) {
        const qint64 header = headers && c < headers->size() ? (*headers)[c].size() : 0;
        widths.push_back(std::max(header, rows.maxLength(c)));
    }
    return widths;
}

qint64 LayoutFileBytes(const RowStore &rows, const QStringList &headers, const std::vector<qint64> &widths)
{
    qint64 bytes = 2 + 2; // the header's line end and the final CR LF
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const QString header = headers.value(qsizetype(c));
        bytes += header.toUtf8().size() + std::max<qint64>(widths[c] - header.size(), 0) + 1;
    }
    for (qint64 r = 0; r < rows.rows(); ++r) {
        if (!rows.checked(r))
            continue;
        for (std::size_t c = 0; c < widths.size(); ++c)
            bytes += rows.utf8Length(r, int(c)) + std::max<qint64>(widths[c] - rows.length(r, int(c)), 0) + 1;
        bytes += 2;
    }
    return bytes;
}

void AppendLayoutHeader(const QStringList &headers, const std::vector<qint64> &widths, std::string &out)
{
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const QString header = headers.value(qsizetype(c));
        out.append(header.toStdString());
        Pad(header.size(), widths[c], out);
        out.push_back('\t');
    }
    out.append("\r\n");
}

void AppendLayoutRow(const RowStore &rows, qint64 row, const std::vector<qint64> &widths, Layout layout,
                     std::string &out)
{
    const std::size_t lineStart = out.size();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        rows.appendUtf8(row, int(c), out);
        Pad(rows.length(row, int(c)), widths[c], out);
        out.push_back('\t');
    }
    if (layout == Layout::Clipboard && out.size() > lineStart) {
        out.pop_back();
        std::size_t end = out.size();
        while (end > lineStart && out[end - 1] == ' ')
            --end;
        out.resize(end);
    }
    out.append("\r\n");
}

ClipboardSnapshot::ClipboardSnapshot(const RowStore &rows, std::vector<qint64> widths)
    : widths_(std::move(widths))
{
    for (int c = 0; c < rows.columns(); ++c)
        rows_.addColumn();
}

std::string ClipboardSnapshot::render() const
{
    std::string out;
    qint64 line = 2;
    for (const qint64 w : widths_)
        line += w + 1;
    out.reserve(std::size_t(std::min<qint64>(line * rows_.rows(), qint64(1) << 32)));
    for (qint64 r = 0; r < rows_.rows(); ++r)
        AppendLayoutRow(rows_, r, widths_, Layout::Clipboard, out);
    return out;
}

} // namespace octavane
