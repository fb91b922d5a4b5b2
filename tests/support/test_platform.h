// What the window tests share: the scripted platform services with a fresh program
// folder, and lists built from tables.
#pragma once

#include "shell/list_view.h"
#include "shell/qt_platform.h"
#include "tests/support/fakes.h"

#include <QFile>
#include <QTemporaryDir>

namespace octavane::testing {

// The real clipboard, counting how often the program reads its text.
struct ReadCountingClipboard : QtClipboard {
    mutable int textReads = 0;
    QString text() const override
    {
        ++textReads;
        return QtClipboard::text();
    }
};

struct TestPlatform {
    QTemporaryDir dir; // the program's folder
    FakeMessages messages;
    FakeFileDialogs files;
    ReadCountingClipboard clipboard;
    MemorySettings settings;
    FakeWebOpener web;
    FakeNat64Discovery nat64;
    Platform platform;

    TestPlatform()
    {
        platform.messages = &messages;
        platform.files = &files;
        platform.clipboard = &clipboard;
        platform.settings = &settings;
        platform.web = &web;
        platform.nat64 = &nat64;
        platform.appDir = dir.path();
        platform.drawPercent = [] { return 1; };
        platform.noticeMilliseconds = 10;
    }

    // Writes a file into the program's folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }
    QByteArray read(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

struct ListRow {
    QStringList cells;
    bool ticked;
};
using ListRows = QList<ListRow>;

inline void BuildList(ListView &list, const QStringList &headers, const ListRows &rows)
{
    list.setCheckboxes(true);
    for (const QString &h : headers)
        list.addColumn(h);
    for (const ListRow &row : rows) {
        const ListItem item = list.Add(row.cells.value(0));
        for (qsizetype j = 1; j < row.cells.size(); ++j)
            item.setSubItems(j, row.cells[j]);
        item.setChecked(row.ticked);
    }
}

inline QStringList RowTexts(const ListView &list)
{
    QStringList rows;
    for (qint64 i = 1; i <= list.Count(); ++i)
        rows << list.Item(i).Text();
    return rows;
}

} // namespace octavane::testing
