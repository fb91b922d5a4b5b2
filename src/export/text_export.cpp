#include "text_export.h"

#include "conversion/failure.h"
#include "lists/file_access.h"
#include "lists/layouts.h"

#include <QSaveFile>

#include <memory>

namespace octavane {
namespace {

QStringList Headers(const ListView &list)
{
    QStringList headers;
    for (qint64 c = 1; c <= list.columnCount(); ++c)
        headers.append(list.columnText(c));
    return headers;
}

// Lets the window process events, and stops the render when rows were removed meanwhile
// (the width pass let events through before it).
auto Ticker(const RowsUnchanged &unchanged, EventPump &pump)
{
    unchanged.check();
    return [&unchanged, &pump] {
        if (pump())
            unchanged.check();
    };
}

} // namespace

std::vector<qint64> ColumnWidths(const ListView &list, bool countHeaders, EventPump &pump)
{
    pump();
    const QStringList headers = Headers(list);
    list.model().refreshWidths();
    return LayoutWidths(list.model().store(), countHeaders ? &headers : nullptr);
}

QString RenderFileLayout(const ListView &list, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    const std::vector<qint64> widths = ColumnWidths(list, true, pump);
    std::string out;
    RenderLayout(list.model().store(), Headers(list), widths, Layout::File, Ticker(unchanged, pump),
                 [](std::string_view) {}, out);
    return DecodeUtf8(QByteArrayView(out.data(), qsizetype(out.size())));
}

QString RenderClipboardLayout(const ListView &list, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    ClipboardSnapshot snapshot(list.model().store(), ColumnWidths(list, false, pump));
    snapshot.take(list.model().store(), Ticker(unchanged, pump));
    return DecodeUtf8(snapshot.render());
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
    const RowsUnchanged unchanged(list);
    const std::vector<qint64> widths = ColumnWidths(list, true, pump);
    QSaveFile file;
    if (!CanCreateBeside(path)) // written in place: only when the whole result fits
        RequireRoom(path, LayoutFileBytes(list.model().store(), Headers(list), widths));
    OpenForReplace(file, path);
    // Rendered in blocks of about 1 MiB, each written as it fills; a failure on the
    // way leaves the old file as it was.
    std::string out;
    out.reserve(kLayoutBlockBytes + 4096);
    const auto write = [&](std::string_view block) { WriteAll(file, block, path); };
    RenderLayout(list.model().store(), Headers(list), widths, Layout::File, Ticker(unchanged, pump), write, out);
    out.append("\r\n");
    write(out);
    CommitReplace(file, path);
}

void CopyListToClipboard(const ListView &list, Clipboard &clipboard, EventPump &pump)
{
    if (list.Count() == 0)
        return;
    const RowsUnchanged unchanged(list);
    auto snapshot = std::make_shared<ClipboardSnapshot>(list.model().store(), ColumnWidths(list, false, pump));
    snapshot->take(list.model().store(), Ticker(unchanged, pump));
    clipboard.clear();
    // The text is made from the snapshot when a program pastes it.
    clipboard.setUtf8Source([snapshot] { return snapshot->render(); });
}

} // namespace octavane
