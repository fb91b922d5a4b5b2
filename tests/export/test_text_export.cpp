// The file and clipboard layouts, byte for byte, and failing writes.
#include "conversion/failure.h"
#include "export/text_export.h"
#include "shell/qt_platform.h"
#include "tests/support/fail_device.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

namespace {


// · is a space, → a TAB, ¶ CR LF.
QString visible(QString text)
{
    return text.replace(QStringLiteral("\u00B7"), QStringLiteral(" "))
        .replace(QStringLiteral("\u2192"), QStringLiteral("\t"))
        .replace(QStringLiteral("\u00B6"), QStringLiteral("\r\n"));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using Rows = ListRows;

} // namespace


class TestTextExport : public QObject {
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void emptyListLeavesClipboardAlone();
    void noTickedRowsPutsEmptyText();
    void wideCellBeyond16Bits();
    void textIsUtf8WithoutBom();
    void saveReplacesWithoutQuestion();
    void failedSavesLeaveOldFile_data();
    void failedSavesLeaveOldFile();
    void failingDeviceRaises();
    void vanishedRowFails();
};

void TestTextExport::layouts_data()
{
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("clipboard");
    const QStringList example{"IP", " Full", " Short"};
    QTest::newRow("worked example")
        << example
        << Rows{{{"1.2.3.4", "a", "bb"}, true}, {{"10.0.0.1", "ccc", ""}, false}, {{"5.6.7.8", "", "d"}, true}}
        << visible("IP······→·Full→·Short→¶1.2.3.4·→a····→bb····→¶5.6.7.8·→·····→d·····→¶¶")
        << visible("1.2.3.4·→a··→bb¶5.6.7.8·→···→d¶");
    QTest::newRow("no rows") << example << Rows{} << visible("IP→·Full→·Short→¶¶") << QString();
    QTest::newRow("rows, none ticked") << example << Rows{{{"1.2.3.4", "a", "bb"}, false}}
        << visible("IP·····→·Full→·Short→¶¶") << QString();
    QTest::newRow("single column") << QStringList{"H"} << Rows{{{"ab"}, true}, {{"   "}, true}, {{"abcd"}, false}}
        << visible("H···→¶ab··→¶····→¶¶")
        << visible("ab¶¶");
    QTest::newRow("spaces ending the last cell") << QStringList{"A", "B"} << Rows{{{"x ", "y  "}, true}}
        << visible("A·→B··→¶x·→y··→¶¶") << visible("x·→y¶");
    QTest::newRow("empty last cell keeps previous TAB") << QStringList{"A", "B"} << Rows{{{"x", ""}, true}}
        << visible("A→B→¶x→·→¶¶") << visible("x→¶");
    QTest::newRow("header longer than every cell") << QStringList{"Header", "B"} << Rows{{{"x", "y"}, true}}
        << visible("Header→B→¶x·····→y→¶¶") << visible("x→y¶");
    QTest::newRow("TAB and line break written unchanged") << QStringList{"A", "B"} << Rows{{{"a\tb", "c\r\nd"}, true}}
        << visible("A··→B···→¶a\tb→c\r\nd→¶¶") << visible("a\tb→c\r\nd¶");
}

void TestTextExport::layouts()
{
    QFETCH(QStringList, headers);
    QFETCH(Rows, rows);
    QFETCH(QString, file);
    QFETCH(QString, clipboard);
    ListView list;
    BuildList(list, headers, rows);
    EventPump pump;
    QCOMPARE(RenderFileLayout(list, pump) + "\r\n", file);
    QCOMPARE(RenderClipboardLayout(list, pump), clipboard);

    QTemporaryDir dir;
    SaveListToFile(list, dir.filePath("out.txt"), pump);
    QCOMPARE(readAll(dir.filePath("out.txt")), file.toUtf8());
    if (!rows.isEmpty()) {
        QtClipboard board;
        CopyListToClipboard(list, board, pump);
        QCOMPARE(QApplication::clipboard()->text(), clipboard);
    }
}

void TestTextExport::emptyListLeavesClipboardAlone()
{
    ListView list;
    BuildList(list, {"A"}, {});
    QApplication::clipboard()->setText("kept");
    QtClipboard board;
    EventPump pump;
    CopyListToClipboard(list, board, pump);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestTextExport::noTickedRowsPutsEmptyText()
{
    ListView list;
    BuildList(list, {"A"}, {{{"x"}, false}});
    QApplication::clipboard()->setText("replaced");
    QtClipboard board;
    EventPump pump;
    CopyListToClipboard(list, board, pump);
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void TestTextExport::wideCellBeyond16Bits()
{
    ListView list;
    const QString wide(40000, u'w');
    BuildList(list, {"A", "B"}, {{{wide, "b"}, true}, {{"x", "y"}, true}});
    EventPump pump;
    const QString file = RenderFileLayout(list, pump);
    QCOMPARE(file.size(), qsizetype(40001 + 2 + 2) * 3);
    QVERIFY(file.contains("\r\nx" + QString(39999, u' ') + "\ty\t\r\n"));
}

void TestTextExport::textIsUtf8WithoutBom()
{
    ListView list;
    BuildList(list, {"A"}, {{{QStringLiteral("caf\u00E9 \U0001F600")}, true}});
    QTemporaryDir dir;
    EventPump pump;
    SaveListToFile(list, dir.filePath("u.txt"), pump);
    const QByteArray bytes = readAll(dir.filePath("u.txt"));
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.contains("caf\xC3\xA9 \xF0\x9F\x98\x80"));
}

void TestTextExport::saveReplacesWithoutQuestion()
{
    ListView list;
    BuildList(list, {"A"}, {{{"new"}, true}});
    QTemporaryDir dir;
    QFile old(dir.filePath("r.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'o'));
    old.close();
    EventPump pump;
    SaveListToFile(list, dir.filePath("r.txt"), pump);
    QCOMPARE(readAll(dir.filePath("r.txt")), QByteArray("A  \t\r\nnew\t\r\n\r\n"));
}

void TestTextExport::failedSavesLeaveOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "no/such/folder/out.txt";
    QTest::newRow("read-only file") << "readonly.txt";
    QTest::newRow("a folder") << "folder";
}

void TestTextExport::failedSavesLeaveOldFile()
{
    QFETCH(QString, target);
    ListView list;
    BuildList(list, {"A"}, {{{"new"}, true}});
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder");
    QFile old(dir.filePath("readonly.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    QVERIFY(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EventPump pump;
    QVERIFY_THROWS_EXCEPTION(Failure, SaveListToFile(list, dir.filePath(target), pump));
    QCOMPARE(readAll(dir.filePath("readonly.txt")), QByteArray("old contents"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"readonly.txt"});
}

void TestTextExport::failingDeviceRaises()
{
    FailDevice device(3 << 20);
    const QString text(4 << 20, u'x');
    try {
        WriteText(device, text);
        QFAIL("no failure raised");
    } catch (const Failure &f) {
        QCOMPARE(f.description(), QStringLiteral("No space left on device"));
    }
    QCOMPARE(device.written.size(), qsizetype(3 << 20));
}

void TestTextExport::vanishedRowFails()
{
    // A pump that clears the list the first time it is allowed to process events.
    class ClearingPump : public EventPump {
    public:
        explicit ClearingPump(ListView &list) : EventPump(0), list_(list) {}
    protected:
        void process() override { list_.Clear(); }
    private:
        ListView &list_;
    };
    ListView list;
    Rows rows;
    for (int i = 0; i < 500; ++i)
        rows.append({{QString::number(i), "x"}, true});
    BuildList(list, {"A", "B"}, rows);
    ClearingPump pump(list);
    QVERIFY_THROWS_EXCEPTION(Failure, RenderFileLayout(list, pump));
}

QTEST_MAIN(TestTextExport)
#include "test_text_export.moc"
