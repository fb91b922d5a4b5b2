#include "list_reader.h"

#include "conversion/failure.h"
#include "lists/file_access.h"
#include "shell/form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace octavane {

void RecordSplitter::feed(QByteArrayView bytes)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\n' && afterCr_ && i == start && pending_.isEmpty()) {
            // The LF of a CR LF: consumed with the CR.
            afterCr_ = false;
            start = i + 1;
            continue;
        }
        pending_.append(bytes.sliced(start, i - start));
        sink_(pending_);
        pending_.clear();
        afterCr_ = c == '\r';
        sawAny_ = c == '\n'; // after an LF the record goes on; after a CR it has ended
        start = i + 1;
    }
    if (start < bytes.size()) {
        pending_.append(bytes.sliced(start));
        afterCr_ = false;
        sawAny_ = true;
    }
}

void RecordSplitter::finish()
{
    // A record still open at the end of the file is a row, even an empty one after LF.
    if (sawAny_ || !pending_.isEmpty())
        sink_(pending_);
    pending_.clear();
    afterCr_ = false;
    sawAny_ = false;
}

void LoadListFromFile(ListView &list, const QString &path, MessageService &messages)
{
    if (!FileExists(path)) {
        messages.showMessage(QStringLiteral("File not found"), kAppTitle, MessageIcon::None);
        return;
    }
    QFile file; // closed when it goes out of scope, also after a failure
    OpenRegularFile(file, path);
    // A byte-order mark is no line end and no encoding hint: it stays in the first row,
    // where the conversion will report it, rather than vanish unseen.
    bool firstRow = true;
    RecordSplitter splitter([&](QByteArrayView row) {
        if (firstRow && row.startsWith("\xEF\xBB\xBF"))
            list.Add(QString(QChar(0xFEFF)) + QString::fromUtf8(row.sliced(3)));
        else
            list.Add(QString::fromUtf8(row));
        firstRow = false;
    });
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(buffer.data(), buffer.size());
        if (read < 0)
            throw FileFailure(FileErrorReason(file), path);
        if (read == 0)
            break;
        splitter.feed(QByteArrayView(buffer.constData(), read));
    }
    splitter.finish();
}

QString JoinFolderAndName(const QString &folder, const QString &name)
{
    const QString sep = QDir::separator();
    QString path = folder + sep + name;
    path.replace(QStringLiteral(":\\\\"), QStringLiteral(":\\"));
    if (path.startsWith(sep + sep) && folder == sep)
        path.remove(0, 1);
    return path;
}

} // namespace octavane
