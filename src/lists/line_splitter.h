// List files: plain text, one address per line. CR LF, a lone CR and a lone LF each
// end a line; every line, even an empty one, is a row; a final CR LF or CR adds no
// row, a final LF adds one empty row.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

namespace octavane {

// Cuts a byte stream, fed in pieces of any size, into rows handed to the sink. A row
// inside one piece is handed on in place, without a copy.
template <class Sink>
class BasicLineSplitter {
public:
    explicit BasicLineSplitter(Sink sink) : sink_(std::move(sink)) {}

    // Rows longer than maxBytes are not kept: their bytes are dropped up to the row's
    // end, and overlong() is called in place of the sink.
    void setLimit(qint64 maxBytes, std::function<void()> overlong)
    {
        limit_ = maxBytes;
        overlong_ = std::move(overlong);
    }

    void feed(QByteArrayView bytes)
    {
        const char *start = bytes.data();
        const char *const end = start + bytes.size();
        if (start != end) {
            if (afterCr_ && *start == '\n')
                ++start; // the LF of a CR LF that the last piece ended in the middle of
            afterCr_ = false;
        }
        for (const char *at; (at = FindLineEnd(start, end)) != end;) {
            const qsizetype length = at - start;
            if (skipping_ || pending_.size() + length > limit_) {
                dropPending();
                skipping_ = false;
                overlong_();
            } else if (pending_.isEmpty()) {
                sink_(QByteArrayView(start, length));
            } else {
                pending_.append(start, length);
                sink_(QByteArrayView(pending_));
                pending_.clear();
            }
            sawAny_ = *at == '\n'; // after an LF the record goes on; after a CR it has ended
            start = at + 1;
            if (*at == '\r' && start == end)
                afterCr_ = true;
            else if (*at == '\r' && *start == '\n')
                ++start; // the LF of a CR LF: consumed with the CR
        }
        if (start < end) {
            keep(start, end - start);
            sawAny_ = true;
        }
    }

    void finish()
    {
        // A record still open at the end of the file is a row, even an empty one after LF.
        if (skipping_)
            overlong_();
        else if (sawAny_ || !pending_.isEmpty())
            sink_(QByteArrayView(pending_));
        dropPending();
        skipping_ = false;
        afterCr_ = false;
        sawAny_ = false;
    }

private:
    // The first CR or LF in [p, end), or end: sixteen bytes at a time, where a byte loop
    // would cost as much as all the rest of reading a line; a line of a list is found
    // in the first sixteen, whatever its length.
    static const char *FindLineEnd(const char *p, const char *end)
    {
        if constexpr (std::endian::native == std::endian::little) {
            // Each CR or LF of eight bytes as its top bit. The lowest mark is exact: a
            // false one only ever follows a true one.
            const auto marks = [](const char *at) {
                constexpr quint64 kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
                const auto zeros = [](quint64 x) { return (x - kOnes) & ~x & kHighs; };
                quint64 word;
                std::memcpy(&word, at, 8);
                return zeros(word ^ kOnes * '\r') | zeros(word ^ kOnes * '\n');
            };
            for (; end - p >= 16; p += 16) {
                const quint64 first = marks(p), second = marks(p + 8);
                if (first | second)
                    return p + (first ? std::countr_zero(first) : 64 + std::countr_zero(second)) / 8;
            }
        }
        while (p != end && *p != '\r' && *p != '\n')
            ++p;
        return p;
    }
    void keep(const char *data, qsizetype size)
    {
        if (skipping_)
            return;
        if (pending_.size() + size > limit_) {
            dropPending();
            skipping_ = true;
            return;
        }
        // Grow by half rather than double, so a long row costs at most about 1.5 times
        // its length here.
        if (pending_.capacity() < pending_.size() + size)
            pending_.reserve(std::max(pending_.size() + size, pending_.size() + pending_.size() / 2));
        pending_.append(data, size);
    }
    void dropPending()
    {
        if (pending_.capacity() > (1 << 20))
            pending_ = QByteArray();
        else
            pending_.clear();
    }

    Sink sink_;
    QByteArray pending_;   // the unfinished row
    qint64 limit_ = std::numeric_limits<qint64>::max();
    std::function<void()> overlong_;
    bool skipping_ = false; // the unfinished row was too long: its bytes are dropped
    bool afterCr_ = false;  // the last byte was a CR: an LF now belongs to it
    bool sawAny_ = false;   // some byte has been read since the last CR ended a record
};

using LineSplitter = BasicLineSplitter<std::function<void(QByteArrayView row)>>;

} // namespace octavane
