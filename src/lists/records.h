// List files: plain text, one address per line. CR LF, a lone CR and a lone LF each
// end a line; every line, even an empty one, is a row; a final CR LF or CR adds no
// row, a final LF adds one empty row.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace octavane {

// Cuts a byte stream, fed in pieces of any size, into rows handed to the sink. A row
// inside one piece is handed on in place, without a copy.
template <class Sink>
class BasicRecordSplitter {
public:
    explicit BasicRecordSplitter(Sink sink) : sink_(std::move(sink)) {}

    void feed(QByteArrayView bytes)
    {
        const char *data = bytes.data();
        const qsizetype size = bytes.size();
        qsizetype start = 0;
        for (qsizetype i = 0; i < size; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n')
                continue;
            if (c == '\n' && afterCr_ && i == start && pending_.isEmpty()) {
                // The LF of a CR LF: consumed with the CR.
                afterCr_ = false;
                start = i + 1;
                continue;
            }
            if (pending_.isEmpty()) {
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
            pending_.append(data + start, size - start);
            afterCr_ = false;
            sawAny_ = true;
        }
    }

    void finish()
    {
        // A record still open at the end of the file is a row, even an empty one after LF.
        if (sawAny_ || !pending_.isEmpty())
            sink_(QByteArrayView(pending_));
        pending_.clear();
        afterCr_ = false;
        sawAny_ = false;
    }

private:
    Sink sink_;
    QByteArray pending_;   // the unfinished row
    bool afterCr_ = false; // the last byte was a CR: an LF now belongs to it
    bool sawAny_ = false;  // some byte has been read since the last CR ended a record
};

using RecordSplitter = BasicRecordSplitter<std::function<void(QByteArrayView row)>>;

} // namespace octavane
