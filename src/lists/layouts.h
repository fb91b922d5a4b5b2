// The two column-aligned text layouts of a list, rendered as UTF-8 straight from its
// row store. Only ticked rows are written; every row counts for the widths.
//
// File layout: a header line, then each ticked row; every cell padded to its column's
// width (headers included) and followed by a TAB; lines end in CR LF; the caller adds
// one more CR LF at the end. Clipboard layout: no header, headers not counted, the last
// TAB and the spaces before it removed from each line, every line ending in CR LF.
//
// Long renders call tick() before each row and before each cell of a ticked row, so a
// window can process its events meanwhile (and stop the render by raising).
#pragma once

#include "lists/row_store.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace octavane {

enum class Layout { File, Clipboard };

// Rendered text is handed on in blocks of about this size.
constexpr std::size_t kLayoutBlockBytes = 1 << 20;

// Column widths in characters: the longest cell of each column and, when headers are
// given, the header's length. The store's kept widths must be exact (refreshWidths).
std::vector<qint64> LayoutWidths(const RowStore &rows, const QStringList *headers);

// A column without a header gets an empty one.
// The bytes of the file layout with these widths, the final CR LF included.
qint64 LayoutFileBytes(const RowStore &rows, const QStringList &headers, const std::vector<qint64> &widths);

void AppendLayoutHeader(const QStringList &headers, const std::vector<qint64> &widths, std::string &out);

// Writes rows of a store in one layout with fixed widths. The batch run's address rows
// are written from one line made beforehand, in which only the text and the hex digits
// change from row to row; every other row, and an address row whose text is too long
// for that line, cell by cell.
class LayoutRows {
public:
    LayoutRows(const RowStore &rows, const std::vector<qint64> &widths, Layout layout);
    void append(qint64 row, std::string &out) const
    {
        std::string_view text;
        quint32 address;
        if (rows_.addressRow(row, text, address) && fits(text))
            appendAddress(text, address, out);
        else
            appendCells(row, out);
    }

    // Whether an address row with this text is written from the prepared line.
    bool fits(std::string_view text) const { return qint64(text.size()) <= longestText_; }
    void appendAddress(std::string_view text, quint32 address, std::string &out) const;

private:
    void appendCells(qint64 row, std::string &out) const;

    struct Slot {
        std::size_t at; // where it goes in the line
        bool hex;       // the hex groups; the text otherwise
    };
    const RowStore &rows_;
    const std::vector<qint64> &widths_;
    Layout layout_;
    std::string line_;               // an address row's line, its text and hex digits blank
    std::vector<Slot> slots_;
    qint64 longestText_ = -1;        // the longest text line_ has room for; -1: no line
    bool endsInText_ = false;        // clipboard: the text, then CR LF, follow line_
};

// Renders the ticked rows (and, for the file layout, the header line first), handing
// each block of about kLayoutBlockBytes to flush, the rest left in out.
template <class Tick, class Flush>
void RenderLayout(const RowStore &rows, const QStringList &headers, const std::vector<qint64> &widths,
                  Layout layout, Tick &&tick, Flush &&flush, std::string &out)
{
    if (layout == Layout::File) {
        for (std::size_t c = 0; c < widths.size(); ++c)
            tick();
        AppendLayoutHeader(headers, widths, out);
    }
    const LayoutRows lines(rows, widths, layout);
    const qint64 count = rows.rows();
    for (qint64 r = 0; r < count; ++r) {
        tick();
        if (!rows.checked(r))
            continue;
        for (std::size_t c = 0; c < widths.size(); ++c)
            tick();
        lines.append(r, out);
        if (out.size() >= kLayoutBlockBytes) {
            flush(std::string_view(out));
            out.clear();
        }
    }
}

// The ticked rows of a list and its widths, copied at one moment, so that the
// clipboard layout can be made later, when a program pastes it. Address rows are kept
// as their text and 32 bits alone; other rows whole.
class ClipboardSnapshot {
public:
    ClipboardSnapshot(const RowStore &rows, std::vector<qint64> widths);
    ClipboardSnapshot(const ClipboardSnapshot &) = delete;
    ClipboardSnapshot &operator=(const ClipboardSnapshot &) = delete;

    template <class Tick>
    void take(const RowStore &rows, Tick &&tick)
    {
        reserve(rows);
        for (qint64 r = 0, n = rows.rows(); r < n; ++r) {
            tick();
            if (rows.checked(r))
                keep(rows, r);
        }
        others_.squeeze();
    }
    // Rendered straight into the bytes a pasting program receives.
    QByteArray render() const;

private:
    void reserve(const RowStore &rows);
    void keep(const RowStore &rows, qint64 row);
    // The address row's text when it is kept compactly.
    bool compact(const RowStore &rows, qint64 row, std::string_view &text, quint32 &address) const;

    RowStore others_;             // the rows that are not kept compactly, in order
    std::vector<qint64> widths_;
    LayoutRows lines_;
    // Each row in order: an address row as its text's length (1 to 255), the text and its
    // 32 bits; any other row as a 0 byte, standing for the next row of others_.
    std::string rows_;
    qint64 count_ = 0;
};

} // namespace octavane
