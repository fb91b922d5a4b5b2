#include "row_store.h"

#include "conversion/failure.h"
#include "conversion/forms.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace octavane {
namespace {

constexpr qint64 kChunkBytes = 4 << 20;
constexpr qint64 kAddressBytes = 4; // an address row's 32 bits, after its text

bool IsAscii(const char *data, qint64 size)
{
    std::uint64_t high = 0;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        high |= word;
    }
    for (; i < size; ++i)
        high |= std::uint8_t(data[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

bool IsAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

quint32 CheckedLength(qint64 length)
{
    if (length < 0 || length > qint64(std::numeric_limits<quint32>::max()))
        throw Failure(failures::overflow);
    return quint32(length);
}

} // namespace

void RowStore::addColumn()
{
    ++columns_;
    max_.resize(std::size_t(columns_), 0);
    maxRow_.resize(std::size_t(columns_), -1);
    if (columns_ <= stride_)
        return;
    // Widen every row's offsets; the new cells start empty.
    const int oldStride = stride_;
    stride_ = columns_;
    std::vector<quint32> widened(flags_.size() * std::size_t(stride_));
    for (std::size_t r = 0; r < flags_.size(); ++r)
        for (int c = 0; c < stride_; ++c)
            widened[r * std::size_t(stride_) + std::size_t(c)]
                = ends_[r * std::size_t(oldStride) + std::size_t(std::min(c, oldStride - 1))];
    ends_.swap(widened);
}

void RowStore::addAddressColumns()
{
    if (columns_ != 0 || rows() != 0)
        throw Failure(failures::indexOutOfBounds);
    for (int c = 0; c < kCompatibleColumns; ++c)
        addColumn();
    addressColumns_ = true;
}

RowStore RowStore::emptyLike() const
{
    RowStore store;
    if (addressColumns_)
        store.addAddressColumns();
    while (store.columns_ < columns_)
        store.addColumn();
    return store;
}

void RowStore::replaceRows(RowStore &&other)
{
    if (other.columns_ != columns_ || other.addressColumns_ != addressColumns_)
        throw Failure(failures::indexOutOfBounds);
    *this = std::move(other);
    other = emptyLike();
}

void RowStore::reserve(qint64 rows)
{
    at_.reserve(std::size_t(rows));
    flags_.reserve(std::size_t(rows));
    ends_.reserve(std::size_t(rows) * std::size_t(stride_));
}

void RowStore::squeeze()
{
    at_.shrink_to_fit();
    flags_.shrink_to_fit();
    ends_.shrink_to_fit();
}

void RowStore::pushChunk(qint64 bytes)
{
    Chunk chunk;
    chunk.size = bytes;
    chunk.data.reset(new char[std::size_t(bytes)]);
    held_ += chunk.size;
    chunks_.push_back(std::move(chunk));
}

char *RowStore::allocate(qint64 bytes)
{
    if (chunks_.empty() || chunks_.back().size - chunks_.back().used < bytes) {
        pushChunk(std::max(kChunkBytes, bytes));
        // The block just left behind may be mostly dead already.
        if (chunks_.size() >= 2)
            maybeCompact(chunks_.size() - 2);
        if (chunks_.back().size - chunks_.back().used < bytes)
            pushChunk(std::max(kChunkBytes, bytes));
    }
    Chunk &last = chunks_.back();
    char *at = last.data.get() + last.used;
    last.used += bytes;
    return at;
}

void RowStore::retire(const char *at, qint64 bytes)
{
    for (std::size_t k = 0; k < chunks_.size(); ++k) {
        const char *data = chunks_[k].data.get();
        if (at >= data && at < data + chunks_[k].size) {
            chunks_[k].dead += bytes;
            maybeCompact(k);
            return;
        }
    }
}

void RowStore::maybeCompact(std::size_t chunk)
{
    const Chunk &c = chunks_[chunk];
    if (chunk + 1 < chunks_.size() && c.dead * 2 > c.used)
        compact(c.data.get());
}

void RowStore::compact(const char *data)
{
    const qint64 size = [&] {
        for (const Chunk &c : chunks_)
            if (c.data.get() == data)
                return c.size;
        return qint64(0);
    }();
    for (qint64 r = 0; r < rows(); ++r) {
        char *&at = at_[std::size_t(r)];
        if (at < data || at >= data + size)
            continue;
        const qint64 bytes = storedBytes(r);
        char *moved = allocate(bytes); // the newest block, never this one
        if (bytes > 0)
            std::memcpy(moved, at, std::size_t(bytes));
        at = moved;
    }
    for (auto c = chunks_.begin(); c != chunks_.end(); ++c) {
        if (c->data.get() == data) {
            held_ -= c->size;
            chunks_.erase(c);
            return;
        }
    }
}

qint64 RowStore::newRow(const char *bytes, qint64 size, std::uint8_t flags)
{
    if (rows() >= qint64(std::numeric_limits<int>::max()))
        throw Failure(failures::overflow);
    char *at = allocate(size);
    if (bytes && size > 0)
        std::memcpy(at, bytes, std::size_t(size));
    at_.push_back(at);
    flags_.push_back(flags);
    return rows() - 1;
}

qint64 RowStore::appendRow(QStringView text)
{
    const quint32 length = CheckedLength(text.size());
    qint64 row;
    if (IsAscii(text)) {
        row = newRow(nullptr, length, 0);
        char *at = at_.back();
        for (qsizetype i = 0; i < text.size(); ++i)
            at[i] = char(text[i].unicode());
    } else {
        row = newRow(reinterpret_cast<const char *>(text.utf16()), qint64(length) * 2, kWide);
    }
    ends_.insert(ends_.end(), std::size_t(stride_), length);
    noteLengths(row);
    return row;
}

qint64 RowStore::appendUtf8Row(QByteArrayView utf8)
{
    if (!IsAscii(utf8.data(), utf8.size()))
        return appendRow(DecodeUtf8(utf8));
    const quint32 length = CheckedLength(utf8.size());
    const qint64 row = newRow(utf8.data(), length, 0);
    ends_.insert(ends_.end(), std::size_t(stride_), length);
    noteLengths(row);
    return row;
}

qint64 RowStore::appendAddressRow(std::string_view text, quint32 address)
{
    if (!addressColumns_)
        throw Failure(failures::indexOutOfBounds);
    Q_ASSERT(IsAscii(text.data(), qint64(text.size())));
    const quint32 length = CheckedLength(qint64(text.size()));
    const qint64 row = newRow(nullptr, qint64(length) + kAddressBytes, kAddress);
    char *at = at_.back();
    std::memcpy(at, text.data(), text.size());
    StoreAddress(address, at + length);
    quint32 end = 0;
    for (const FormInfo &form : CompatibleForms())
        ends_.push_back(end = CheckedLength(end + CompatibleFormLength(form.form, length)));
    ends_.insert(ends_.end(), std::size_t(stride_ - kCompatibleColumns), end);
    noteLengths(row);
    return row;
}

qint64 RowStore::appendCopy(const RowStore &from, qint64 row)
{
    const qint64 copy = newRow(from.at_[std::size_t(row)], from.storedBytes(row),
                               from.flags_[std::size_t(row)]);
    const auto first = from.ends_.begin() + qint64(from.endIndex(row, 0));
    const int shared = std::min(stride_, from.stride_);
    ends_.insert(ends_.end(), first, first + shared);
    ends_.insert(ends_.end(), std::size_t(stride_ - shared), ends_.back());
    noteLengths(copy);
    return copy;
}

qint64 RowStore::storedBytes(qint64 row) const
{
    const std::uint8_t f = flags_[std::size_t(row)];
    if (f & kAddress)
        return qint64(ends_[endIndex(row, 0)]) + kAddressBytes;
    const qint64 chars = ends_[endIndex(row, stride_ - 1)];
    return f & kWide ? chars * 2 : chars;
}

qint64 RowStore::length(qint64 row, int column) const
{
    return qint64(ends_[endIndex(row, column)]) - start(row, column);
}

qint64 RowStore::utf8Length(qint64 row, int column) const
{
    if (!(flags_[std::size_t(row)] & kWide))
        return length(row, column);
    const auto *text = reinterpret_cast<const char16_t *>(at_[std::size_t(row)]);
    qint64 bytes = 0;
    for (qint64 i = start(row, column), end = ends_[endIndex(row, column)]; i < end; ++i) {
        const char16_t c = text[i];
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isHighSurrogate(c) && i + 1 < end && QChar::isLowSurrogate(text[i + 1]) ? (++i, 4) : 3;
    }
    return bytes;
}

void RowStore::appendUtf8(qint64 row, int column, std::string &out) const
{
    const std::uint8_t f = flags_[std::size_t(row)];
    const char *at = at_[std::size_t(row)];
    if (f & kAddress) {
        std::string_view text;
        quint32 address = 0;
        addressRow(row, text, address);
        if (column < kCompatibleColumns)
            AppendCompatibleForm(CompatibleForms()[std::size_t(column)].form, text, address, out);
        return;
    }
    const qint64 begin = start(row, column);
    const qint64 end = ends_[endIndex(row, column)];
    if (f & kWide) {
        const QByteArray utf8 = QStringView(reinterpret_cast<const char16_t *>(at) + begin, end - begin).toUtf8();
        out.append(utf8.constData(), std::size_t(utf8.size()));
    } else {
        out.append(at + begin, std::size_t(end - begin));
    }
}

bool RowStore::asciiText(qint64 row, std::string_view &text) const
{
    if (flags_[std::size_t(row)] & kWide)
        return false;
    text = std::string_view(at_[std::size_t(row)], std::size_t(ends_[endIndex(row, 0)]));
    return true;
}

QString RowStore::cell(qint64 row, int column) const
{
    const std::uint8_t f = flags_[std::size_t(row)];
    const char *at = at_[std::size_t(row)];
    const qint64 begin = start(row, column);
    const qint64 end = ends_[endIndex(row, column)];
    if (f & kWide)
        return QStringView(reinterpret_cast<const char16_t *>(at) + begin, end - begin).toString();
    if (f & kAddress) {
        std::string text;
        appendUtf8(row, column, text);
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    }
    return QString::fromLatin1(at + begin, end - begin);
}

void RowStore::spellOut(qint64 row)
{
    std::string text;
    for (int c = 0; c < kCompatibleColumns; ++c)
        appendUtf8(row, c, text);
    const qint64 oldBytes = storedBytes(row);
    char *at = allocate(qint64(text.size()));
    std::memcpy(at, text.data(), text.size());
    const char *old = std::exchange(at_[std::size_t(row)], at); // read after any compaction
    flags_[std::size_t(row)] &= std::uint8_t(~kAddress);
    retire(old, oldBytes);
}

void RowStore::rewrite(qint64 row, int column, QStringView text)
{
    // The row's text in its new form, then written where the row can grow.
    const qint64 begin = start(row, column);
    const qint64 oldEnd = ends_[endIndex(row, column)];
    const qint64 total = ends_[endIndex(row, stride_ - 1)];
    const qint64 delta = text.size() - (oldEnd - begin);
    CheckedLength(total + delta);
    std::uint8_t &f = flags_[std::size_t(row)];
    const bool wide = (f & kWide) || !IsAscii(text);
    const qint64 unit = wide ? 2 : 1;
    const qint64 oldBytes = storedBytes(row);
    const qint64 newBytes = (total + delta) * unit;
    char *old = at_[std::size_t(row)];
    Chunk &last = chunks_.back();
    const bool atTip = old + oldBytes == last.data.get() + last.used;
    const bool sameLayout = wide == bool(f & kWide);
    if (sameLayout && atTip && oldEnd == total && last.size - last.used >= newBytes - oldBytes) {
        // The common case: the last cell of the newest row grows in place.
        char *at = old;
        last.used += newBytes - oldBytes;
        if (wide)
            std::memcpy(at + begin * 2, text.utf16(), std::size_t(text.size()) * 2);
        else
            for (qsizetype i = 0; i < text.size(); ++i)
                at[begin + i] = char(text[i].unicode());
    } else {
        QString whole = wide && (f & kWide)
                            ? QStringView(reinterpret_cast<const char16_t *>(old), total).toString()
                            : QString::fromLatin1(old, total);
        whole.replace(begin, oldEnd - begin, text.toString());
        char *at = allocate(newBytes);
        if (wide)
            std::memcpy(at, whole.utf16(), std::size_t(newBytes));
        else
            for (qsizetype i = 0; i < whole.size(); ++i)
                at[i] = char(whole[i].unicode());
        f = std::uint8_t(wide ? (f | kWide) : f);
        retire(std::exchange(at_[std::size_t(row)], at), oldBytes); // read after any compaction
    }
    for (int c = column; c < stride_; ++c)
        ends_[endIndex(row, c)] = quint32(qint64(ends_[endIndex(row, c)]) + delta);
}

void RowStore::setCell(qint64 row, int column, QStringView text)
{
    if (flags_[std::size_t(row)] & kAddress)
        spellOut(row);
    const qint64 oldLength = length(row, column);
    rewrite(row, column, text);
    if (!maxStale_ && oldLength >= max_[std::size_t(column)] && text.size() < oldLength)
        maxStale_ = true;
    noteLengths(row);
}

void RowStore::noteLengths(qint64 row)
{
    if (maxStale_)
        return;
    for (int c = 0; c < columns_; ++c)
        noteLength(row, c);
}

void RowStore::noteLength(qint64 row, int column)
{
    const qint64 l = length(row, column);
    if (l > max_[std::size_t(column)] || maxRow_[std::size_t(column)] < 0) {
        max_[std::size_t(column)] = std::max(l, max_[std::size_t(column)]);
        maxRow_[std::size_t(column)] = row;
    }
}

void RowStore::refreshWidths()
{
    if (maxStale_) {
        std::fill(max_.begin(), max_.end(), 0);
        std::fill(maxRow_.begin(), maxRow_.end(), -1);
        for (qint64 r = 0; r < rows(); ++r)
            for (int c = 0; c < columns_; ++c)
                noteLength(r, c);
        maxStale_ = false;
    }
}

void RowStore::setChecked(qint64 row, bool on)
{
    std::uint8_t &f = flags_[std::size_t(row)];
    f = std::uint8_t(on ? (f | kChecked) : (f & ~kChecked));
}

qint64 RowStore::setChecked(qint64 first, qint64 last, bool on)
{
    qint64 changed = 0;
    for (qint64 r = first; r <= last; ++r) {
        std::uint8_t &f = flags_[std::size_t(r)];
        changed += bool(f & kChecked) != on;
        f = std::uint8_t(on ? (f | kChecked) : (f & ~kChecked));
    }
    return changed;
}

void RowStore::invertChecked(qint64 first, qint64 last)
{
    for (qint64 r = first; r <= last; ++r)
        flags_[std::size_t(r)] ^= kChecked;
}

void RowStore::removeRow(qint64 row)
{
    const qint64 bytes = storedBytes(row);
    const char *old = at_[std::size_t(row)];
    for (int c = 0; c < columns_ && !maxStale_; ++c)
        maxStale_ = length(row, c) >= max_[std::size_t(c)];
    at_.erase(at_.begin() + row);
    const auto first = ends_.begin() + qint64(endIndex(row, 0));
    ends_.erase(first, first + stride_);
    flags_.erase(flags_.begin() + row);
    for (qint64 &r : maxRow_)
        r = r == row ? -1 : r > row ? r - 1 : r;
    if (rows() == 0)
        clear();
    else
        retire(old, bytes);
}

void RowStore::clear()
{
    std::vector<char *>().swap(at_);
    std::vector<quint32>().swap(ends_);
    std::vector<std::uint8_t>().swap(flags_);
    std::fill(max_.begin(), max_.end(), 0);
    std::fill(maxRow_.begin(), maxRow_.end(), -1);
    maxStale_ = false;
    dropChunks();
}

void RowStore::dropChunks()
{
    const bool hadMuch = held_ >= kChunkBytes * 4;
    std::vector<Chunk>().swap(chunks_);
    held_ = 0;
#ifdef __GLIBC__
    // Give the freed blocks back to the system rather than keep them for later rows.
    if (hadMuch)
        malloc_trim(0);
#endif
}

} // namespace octavane
