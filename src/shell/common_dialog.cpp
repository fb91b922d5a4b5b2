#include "common_dialog.h"

#include <QDir>
#include <QFileInfo>

namespace octavane {

QString CommonDialog::QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            continue;
        // "Text Files (*.txt)|*.txt" already names its pattern; say it once.
        const QString pattern = u'(' + parts[i + 1] + u')';
        entries.append(parts[i].endsWith(pattern) ? parts[i] : parts[i] + u' ' + pattern);
    }
    return entries.join(QStringLiteral(";;"));
}

QString CommonDialog::JoinSelection(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() == 1)
        return QDir::toNativeSeparators(paths.first());
    QStringList fields{QDir::toNativeSeparators(QFileInfo(paths.first()).absolutePath())};
    for (const QString &path : paths)
        fields.append(QFileInfo(path).fileName());
    return fields.join(QChar(0));
}

void CommonDialog::ShowOpen()
{
    FileName = JoinSelection(
        dialogs_.openFiles(DialogTitle, QtFilter(Filter), (Flags & kAllowMultiSelect) != 0));
}

void CommonDialog::ShowSave()
{
    FileName = QDir::toNativeSeparators(dialogs_.saveFile(DialogTitle, QtFilter(Filter)));
}

} // namespace octavane
