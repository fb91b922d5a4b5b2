#include "list_reader.h"

#include "conversion/failure.h"
#include "conversion/text_encoding.h"
#include "lists/file_access.h"
#include "shell/form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace octavane {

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
    ListModel &rows = list.model();
    bool firstRow = true;
    BasicLineSplitter splitter([&](QByteArrayView row) {
        if (firstRow && row.startsWith(QByteArrayView(kUtf8Bom.data(), qsizetype(kUtf8Bom.size()))))
            rows.appendRow(DecodeUtf8(row));
        else
            rows.appendUtf8Row(row);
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
