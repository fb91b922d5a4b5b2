// The rows of a big list, kept compactly: every row's cells lie end to end in large
// shared blocks, one byte a character when the row is ASCII, two otherwise, with
// one end offset per cell. The batch run's common rows (an address written
// d.d.d.d) keep only their text and eight hex digits; their four forms are spelled
// out when asked for. Column widths (the longest cell of each column) are kept as
// rows are added and worked out again after a removal or a shrinking edit.
// Rows and columns are counted from 0; the caller checks the bounds.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace octavane {

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    void addColumn();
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
    // A row of the batch run: the text and the eight hex digits of its address; the
    // four forms follow from them. Needs five columns.
    qint64 appendAddressRow(std::string_view text, const char (&hex)[8]);
    // A copy of a row of another store with as many columns.
    qint64 appendCopy(const RowStore &from, qint64 row);

    qint64 length(qint64 row, int column) const; // in UTF-16 code units
    QString cell(qint64 row, int column) const;
    // Appends the cell as UTF-8.
    void appendUtf8(qint64 row, int column, std::string &out) const;
    bool isAscii(qint64 row) const { return (flags_[std::size_t(row)] & kWide) == 0; }
    // The row's first cell as ASCII bytes; false when the row is not ASCII.
    bool asciiText(qint64 row, std::string_view &text) const;
    void setCell(qint64 row, int column, QStringView text);

    bool checked(qint64 row) const { return flags_[std::size_t(row)] & kChecked; }
    void setChecked(qint64 row, bool on);
    // Sets the tick of rows first to last; returns how many changed.
    qint64 setChecked(qint64 first, qint64 last, bool on);
    void invertChecked(qint64 first, qint64 last);

    void removeRow(qint64 row);
    void clear();

    // The longest cell of the column, in UTF-16 code units.
    qint64 maxLength(int column) const;

    // Bytes held for cell text.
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
    qint64 newRow(const char *bytes, qint64 size, std::uint8_t flags);
    void spellOut(qint64 row);
    void rewrite(qint64 row, int column, QStringView text);
    void noteLengths(qint64 row);
    void dropChunks();

    struct Chunk {
        std::unique_ptr<char[]> data;
        qint64 size = 0;
        qint64 used = 0;
    };
    std::vector<Chunk> chunks_;
    std::vector<char *> at_;        // where each row's bytes start
    std::vector<quint32> ends_;     // end of each cell in its row, in characters
    std::vector<std::uint8_t> flags_;
    int columns_ = 0;
    int stride_ = 1;                // end offsets kept per row (at least one)
    qint64 held_ = 0;               // bytes in chunks
    qint64 garbage_ = 0;            // bytes of rows moved or removed
    mutable std::vector<qint64> max_;
    mutable bool maxStale_ = false;
};

} // namespace octavane
