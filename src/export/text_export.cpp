#include "text_export.h"

#include "conversion/failure.h"
#include "lists/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace octavane {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

void appendCell(QString &out, QStringView text, qint64 width)
{
    out.append(text);
    if (text.size() < width)
        out.append(QString(qsizetype(width - text.size()), u' '));
    out.append(u'\t');
}

// Rough size of the output, so the text grows without repeated copying.
qsizetype estimateSize(const std::vector<qint64> &widths, qint64 rows)
{
    qint64 line = 2;
    for (const qint64 w : widths)
        line += w + 1;
    const qint64 total = line * (rows + 2);
    return qsizetype(std::min<qint64>(total, qint64(1) << 30));
}

} // namespace

std::vector<qint64> ColumnWidths(const ListView &list, bool countHeaders, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    const qint64 columns = list.columnCount();
    const qint64 rows = list.Count();
    std::vector<qint64> widths;
    widths.reserve(std::size_t(std::max<qint64>(columns, 0)));
    for (qint64 c = 1; c <= columns; ++c) {
        qint64 width = countHeaders ? list.columnText(c).size() : 0;
        for (qint64 r = 1; r <= rows; ++r) {
            pump();
            unchanged.check();
            width = std::max<qint64>(width, list.Cell(r, c).size());
        }
        widths.push_back(width);
    }
    return widths;
}

namespace {

enum class Layout { File, Clipboard };

// Appends the ticked rows: each cell padded and followed by a TAB; in the clipboard
// layout the last TAB and the spaces before it are removed; each line ends in CR LF.
void appendTickedRows(const ListView &list, const std::vector<qint64> &widths, Layout layout,
                      const RowsUnchanged &unchanged, EventPump &pump, QString &out)
{
    const qint64 columns = qint64(widths.size());
    const qint64 rows = list.Count();
    for (qint64 r = 1; r <= rows; ++r) {
        pump();
        unchanged.check();
        if (!list.Item(r).Checked())
            continue;
        for (qint64 c = 1; c <= columns; ++c) {
            pump();
            unchanged.check();
            appendCell(out, list.Cell(r, c), widths[std::size_t(c - 1)]);
        }
        if (layout == Layout::Clipboard) {
            out.chop(1);
            qsizetype end = out.size();
            while (end > 0 && out[end - 1] == u' ')
                --end;
            out.truncate(end);
        }
        out.append(kCrLf);
    }
}

} // namespace

QString RenderFileLayout(const ListView &list, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    const std::vector<qint64> widths = ColumnWidths(list, true, pump);
    QString out;
    out.reserve(estimateSize(widths, list.Count()));
    for (qint64 c = 1; c <= qint64(widths.size()); ++c) {
        pump();
        appendCell(out, list.columnText(c), widths[std::size_t(c - 1)]);
    }
    out.append(kCrLf);
    appendTickedRows(list, widths, Layout::File, unchanged, pump, out);
    return out;
}

QString RenderClipboardLayout(const ListView &list, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    const std::vector<qint64> widths = ColumnWidths(list, false, pump);
    QString out;
    out.reserve(estimateSize(widths, list.Count()));
    appendTickedRows(list, widths, Layout::Clipboard, unchanged, pump, out);
    return out;
}

void WriteText(QIODevice &device, const QString &text)
{
    // Written in slices, so the UTF-8 copy never doubles the memory of a large text.
    constexpr qsizetype kSlice = 1 << 20;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype length = std::min(kSlice, text.size() - at);
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            --length; // keep a surrogate pair together
        const QByteArray bytes = QStringView(text).mid(at, length).toUtf8();
        if (device.write(bytes) != bytes.size())
            throw Failure(device.errorString().isEmpty() ? QStringLiteral("Device I/O error")
                                                         : device.errorString());
        at += length;
    }
}

void SaveListToFile(const ListView &list, const QString &path, EventPump &pump)
{
    QString text = RenderFileLayout(list, pump);
    text.append(kCrLf);
    QSaveFile file;
    OpenForReplace(file, path);
    try {
        WriteText(file, text);
    } catch (const Failure &failure) {
        file.cancelWriting();
        throw FileFailure(failure.description(), path);
    }
    CommitReplace(file, path);
}

void CopyListToClipboard(const ListView &list, Clipboard &clipboard, EventPump &pump)
{
    if (list.Count() == 0)
        return;
    const QString text = RenderClipboardLayout(list, pump);
    clipboard.clear();
    clipboard.setText(text);
}

} // namespace octavane
