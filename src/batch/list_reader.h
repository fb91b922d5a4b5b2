// List files: plain text, one address per line. CR LF, a lone CR and a lone LF each
// end a line; every line, even an empty one, is a row; a final CR LF or CR adds no
// row, a final LF adds one empty row. Text is UTF-8: bytes that are not UTF-8 become
// U+FFFD, and no line is lost.
#pragma once

#include "shell/list_view.h"
#include "shell/platform.h"

#include <QByteArray>
#include <functional>

namespace octavane {

// Cuts a byte stream into rows, fed in pieces of any size.
class RecordSplitter {
public:
    using RowSink = std::function<void(QByteArrayView row)>;
    explicit RecordSplitter(RowSink sink) : sink_(std::move(sink)) {}

    void feed(QByteArrayView bytes);
    void finish();

private:
    RowSink sink_;
    QByteArray pending_;   // the unfinished row
    bool afterCr_ = false; // the last byte was a CR: an LF now belongs to it
    bool sawAny_ = false;  // some byte has been read since the last CR ended a record
};

// Appends the rows of one file to the list. A missing file shows "File not found";
// a file that cannot be opened or read raises Failure. Rows read before a failure stay.
void LoadListFromFile(ListView &list, const QString &path, MessageService &messages);

// The path of a file chosen with others: folder, separator, name; a doubled separator
// after a drive's root or after the root folder is made single.
QString JoinFolderAndName(const QString &folder, const QString &name);

} // namespace octavane
