// The rows of a big list, kept compactly: every row's cells lie end to end in large
// shared blocks (4 MiB, or one cell's size when larger), one byte a character when the
// row is ASCII, two otherwise, with one end offset per cell. A store given the address
// columns (the text and the four compatible forms) keeps the batch run's common rows
// (an address written d.d.d.d) as their text and the address's 32 bits; their forms are
// spelled out when asked for. Rows and columns are counted from 0; the caller checks
// the bounds.
//
// Space: an edit that moves a row, and a removal, leave the row's old bytes dead in
// their block. A block that is no longer the newest and holds more dead than live bytes
// is compacted: its live rows move to the newest block and the block is freed. So the
// bytes held stay within about twice the live bytes plus two blocks, however long the
// editing goes on. clear(), and removing the last row, free everything.
//
// Widths: the longest cell of each column is kept as rows are added. A removal or an
// edit that shrinks a longest cell makes the kept widths stale (then an upper bound);
// refreshWidths() makes them exact again.
//
// Costs: appending, reading a cell and ticking are O(1) (a cell's own length for its
// text); setCell is O(the row's length); removeRow is O(rows) (it closes the gap);
// addColumn is O(rows) after rows were added; a block's compaction is O(rows).
#pragma once

#include <QByteArrayView>
#include "conversion/text_encoding.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace octavane {

// An address's 32 bits as the four bytes rows keep them in, most significant first.
inline void StoreAddress(quint32 address, char *at)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char(address >> (24 - 8 * i));
}
inline quint32 StoredAddress(const char *at)
{
    const auto *b = reinterpret_cast<const unsigned char *>(at);
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    RowStore(RowStore &&) noexcept = default;
    RowStore &operator=(RowStore &&) noexcept = default;

    // An empty store with the same columns, to build a replacement of the rows in.
    RowStore emptyLike() const;
    // Takes the rows of `rows`, made by emptyLike() and filled, in place of its own, in
    // one step whatever their number; `rows` is left empty. Raises Failure when the
    // columns differ.
    void replaceRows(RowStore &&other);

    void addColumn();
    // The address columns: the text and the four compatible forms, on an empty store.
    void addAddressColumns();
    bool hasAddressColumns() const { return addressColumns_; }
    int columns() const { return columns_; }
    qint64 rows() const { return qint64(flags_.size()); }

    // Makes room for this many rows in all.
    void reserve(qint64 rows);
    // Gives back room reserved beyond the rows held.
    void squeeze();

    // Append one row holding its first cell; the other cells are empty.
    qint64 appendRow(QStringView text);
    // The same from UTF-8 bytes; bytes that are not UTF-8 become U+FFFD.
    qint64 appendUtf8Row(QByteArrayView utf8);
    // A row of the batch run: its text, which must be ASCII (checked in debug builds),
    // and its address's 32 bits; the four forms follow from them. Needs the address
    // columns; raises Failure otherwise.
    qint64 appendAddressRow(std::string_view text, quint32 address);
    // A copy of a row of another store with as many columns.
    qint64 appendCopy(const RowStore &from, qint64 row);

    qint64 length(qint64 row, int column) const; // in UTF-16 code units
    qint64 utf8Length(qint64 row, int column) const; // in UTF-8 bytes
    QString cell(qint64 row, int column) const;
    // Appends the cell as UTF-8.
    void appendUtf8(qint64 row, int column, std::string &out) const;
    bool isAscii(qint64 row) const { return (flags_[std::size_t(row)] & kWide) == 0; }
    // The row's first cell as ASCII bytes; false when the row is not ASCII. The view
    // lives until clear(), the removal of the last row, or any edit or removal (which may
    // move rows when a block is compacted).
    bool asciiText(qint64 row, std::string_view &text) const;
    void setCell(qint64 row, int column, QStringView text);
    // The text and the 32 bits of an address row of the batch run; false for any other
    // row. The view lives as long as the one of asciiText().
    bool addressRow(qint64 row, std::string_view &text, quint32 &address) const
    {
        if (!(flags_[std::size_t(row)] & kAddress))
            return false;
        const char *at = at_[std::size_t(row)];
        text = std::string_view(at, ends_[endIndex(row, 0)]);
        address = StoredAddress(at + text.size());
        return true;
    }

    bool checked(qint64 row) const { return flags_[std::size_t(row)] & kChecked; }
    void setChecked(qint64 row, bool on);
    // Sets the tick of rows first to last; returns how many changed.
    qint64 setChecked(qint64 first, qint64 last, bool on);
    void invertChecked(qint64 first, qint64 last);

    void removeRow(qint64 row);
    void clear();

    // The kept width of a column (its longest cell, in UTF-16 code units): exact unless
    // widthsStale(), an upper bound then. O(1).
    qint64 maxLength(int column) const { return max_[std::size_t(column)]; }
    bool widthsStale() const { return maxStale_; }
    // A row holding a longest cell of the column, or -1; exact after refreshWidths().
    qint64 longestRow(int column) const { return maxRow_[std::size_t(column)]; }
    // Makes the kept widths exact: O(rows x columns) when stale, O(1) otherwise.
    void refreshWidths();

    // Bytes held in blocks, live and dead.
    qint64 heldBytes() const { return held_; }

private:
    enum : std::uint8_t { kChecked = 1, kWide = 2, kAddress = 4 };

    std::size_t endIndex(qint64 row, int column) const
    {
        return std::size_t(row) * std::size_t(stride_) + std::size_t(column);
    }
    qint64 start(qint64 row, int column) const { return column == 0 ? 0 : ends_[endIndex(row, column - 1)]; }
    qint64 storedBytes(qint64 row) const;
    char *allocate(qint64 bytes);
    void pushChunk(qint64 bytes);
    // The old bytes of a row that moved or went: dead in their block, which is compacted
    // once it is mostly dead and no longer the newest.
    void retire(const char *at, qint64 bytes);
    void maybeCompact(std::size_t chunk);
    void compact(const char *data);
    qint64 newRow(const char *bytes, qint64 size, std::uint8_t flags);
    void spellOut(qint64 row);
    void rewrite(qint64 row, int column, QStringView text);
    void noteLengths(qint64 row);
    void noteLength(qint64 row, int column);
    void dropChunks();

    struct Chunk {
        std::unique_ptr<char[]> data;
        qint64 size = 0;
        qint64 used = 0;
        qint64 dead = 0; // bytes of rows that moved or went
    };
    std::vector<Chunk> chunks_;
    std::vector<char *> at_;        // where each row's bytes start
    std::vector<quint32> ends_;     // end of each cell in its row, in characters
    std::vector<std::uint8_t> flags_;
    int columns_ = 0;
    int stride_ = 1;                // end offsets kept per row (at least one)
    qint64 held_ = 0;               // bytes in chunks
    bool addressColumns_ = false;
    std::vector<qint64> max_;
    std::vector<qint64> maxRow_;
    bool maxStale_ = false;
};

} // namespace octavane
