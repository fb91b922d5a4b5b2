// List files: plain text, one address per line. CR LF, a lone CR and a lone LF each
// end a line; every line, even an empty one, is a row; a final CR LF or CR adds no
// row, a final LF adds one empty row.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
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
        const char *data = bytes.data();
        const qsizetype size = bytes.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n')
                continue;
            if (c == '\n' && afterCr_ && i == start && pending_.isEmpty() && !skipping_) {
                // The LF of a CR LF: consumed with the CR.
                afterCr_ = false;
                start = i + 1;
                continue;
            }
            if (skipping_ || pending_.size() + (i - start) > limit_) {
                dropPending();
                skipping_ = false;
                overlong_();
            } else if (pending_.isEmpty()) {
                sink_(QByteArrayView(data + start, i - start));
            } else {
                pending_.append(data + start, i - start);
                sink_(QByteArrayView(pending_));
                pending_.clear();
            }
            afterCr_ = c == '\r';
            sawAny_ = c == '\n'; // after an LF the record goes on; after a CR it has ended
            start = i + 1;
        }
        if (start < size) {
            keep(data + start, size - start);
            afterCr_ = false;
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
