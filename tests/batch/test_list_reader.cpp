// List files: the record rules, text decoding, and files that cannot be read.
#include "batch/list_reader.h"
#include "conversion/failure.h"
#include "tests/support/fakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace octavane;
using octavane::testing::FakeMessages;

namespace {

QStringList split(const QByteArray &bytes, qsizetype chunk)
{
    QStringList rows;
    LineSplitter splitter([&](QByteArrayView row) { rows << DecodeUtf8(row); }); // as the reader decodes
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        splitter.feed(QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    splitter.finish();
    return rows;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(bytes);
    return path;
}

QStringList rowsOf(const ListView &list)
{
    QStringList rows;
    for (qint64 i = 1; i <= list.Count(); ++i)
        rows << list.Item(i).Text();
    return rows;
}

} // namespace

class TestListReader : public QObject {
    Q_OBJECT
private slots:
    void records_data();
    void records();
    void loadAppendsAfterExistingRows();
    void textIsUtf8AndBadBytesAreKept();
    void missingFileSaysFileNotFound();
    void folderOrUnreadableFileFails();
    void fileKinds_data();
    void fileKinds();
    void joinFolderAndName_data();
    void joinFolderAndName();
};

void TestListReader::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("CR LF ends lines, final CR LF adds nothing") << QByteArray("1.1.1.1\r\n2.2.2.2\r\n") << QStringList{"1.1.1.1", "2.2.2.2"};
    QTest::newRow("lone CRs") << QByteArray("1.1.1.1\r2.2.2.2\r") << QStringList{"1.1.1.1", "2.2.2.2"};
    QTest::newRow("lone LFs: final LF adds an empty row") << QByteArray("1.1.1.1\n2.2.2.2\n") << QStringList{"1.1.1.1", "2.2.2.2", ""};
    QTest::newRow("blank line between") << QByteArray("a\r\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("a LF CR LF b") << QByteArray("a\n\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("no line end after last line") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("lone LF") << QByteArray("\n") << QStringList{"", ""};
    QTest::newRow("lone CR") << QByteArray("\r") << QStringList{""};
    QTest::newRow("LF CR") << QByteArray("\n\r") << QStringList{"", ""};
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("blanks and tabs stay") << QByteArray("  10.0.0.1 \r\na\tb") << QStringList{"  10.0.0.1 ", "a\tb"};
    QTest::newRow("duplicates stay") << QByteArray("x\nx") << QStringList{"x", "x"};
    QTest::newRow("a byte-order mark stays on every line") << QByteArray("\xEF\xBB\xBF" "a\r\n\xEF\xBB\xBF" "b")
        << QStringList{QString(QChar(0xFEFF)) + "a", QString(QChar(0xFEFF)) + "b"};
    QTest::newRow("NUL bytes stay in the row") << QByteArray("a\0b\n", 4) << QStringList{QString("a") + QChar(0) + "b", ""};
}

void TestListReader::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    // Every way of cutting the stream into pieces gives the same rows.
    for (qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(1 << 20)})
        QCOMPARE(split(bytes, chunk), rows);
}

void TestListReader::loadAppendsAfterExistingRows()
{
    QTemporaryDir dir;
    ListView list;
    list.addColumn(" IPv4(s)");
    list.Add(u"existing");
    FakeMessages messages;
    const QString path = writeFile(dir, "list.txt", "10.0.0.1\r\n10.0.0.2");
    LoadListFromFile(list, path, messages);
    LoadListFromFile(list, path, messages);
    QCOMPARE(rowsOf(list), (QStringList{"existing", "10.0.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.2"}));
    QVERIFY(messages.shown.isEmpty());
}

void TestListReader::textIsUtf8AndBadBytesAreKept()
{
    QTemporaryDir dir;
    ListView list;
    list.addColumn("A");
    FakeMessages messages;
    const QString path = writeFile(dir, "u.txt", QByteArray("\xEF\xBB\xBF" "1.2.3.4\n" "caf\xC3\xA9\n" "bad\xFF\xFE" "byte\r\n", 27));
    LoadListFromFile(list, path, messages);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.Item(1).Text(), QString(QChar(0xFEFF)) + "1.2.3.4");
    QCOMPARE(list.Item(2).Text(), QStringLiteral("caf\u00E9"));
    QVERIFY(list.Item(3).Text().startsWith("bad"));
    QVERIFY(list.Item(3).Text().endsWith("byte"));
    QVERIFY(list.Item(3).Text().contains(QChar(0xFFFD)));
}

void TestListReader::missingFileSaysFileNotFound()
{
    QTemporaryDir dir;
    ListView list;
    list.addColumn("A");
    FakeMessages messages;
    LoadListFromFile(list, dir.filePath("missing.txt"), messages);
    QCOMPARE(list.Count(), 0);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].text, QStringLiteral("File not found"));
    QCOMPARE(messages.shown[0].title, QStringLiteral("Octavane"));
    QCOMPARE(messages.shown[0].icon, MessageIcon::None);
}

void TestListReader::folderOrUnreadableFileFails()
{
    QTemporaryDir dir;
    ListView list;
    list.addColumn("A");
    FakeMessages messages;
    QVERIFY_THROWS_EXCEPTION(Failure, LoadListFromFile(list, dir.path(), messages));
    const QString locked = writeFile(dir, "locked.txt", "1.1.1.1\n");
    QFile::setPermissions(locked, {});
    if (!QFile(locked).open(QIODevice::ReadOnly))
        QVERIFY_THROWS_EXCEPTION(Failure, LoadListFromFile(list, locked, messages));
    QCOMPARE(list.Count(), 0);
    QVERIFY(messages.shown.isEmpty());
}

void TestListReader::fileKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure"); // the reason before ": path", or empty when it loads
    QTest::newRow("regular file") << "file" << "";
    QTest::newRow("link to a regular file") << "link" << "";
    QTest::newRow("folder") << "folder" << "Is a folder";
    QTest::newRow("FIFO without a writer never blocks") << "fifo" << "Not a regular file";
    QTest::newRow("endless device") << "/dev/zero" << "Not a regular file";
    QTest::newRow("random device") << "/dev/urandom" << "Not a regular file";
    QTest::newRow("empty device") << "/dev/null" << "Not a regular file";
    if (geteuid() != 0)
        QTest::newRow("unreadable file") << "locked" << "Permission denied";
}

void TestListReader::fileKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString file = writeFile(dir, "list.txt", "1.1.1.1\n2.2.2.2");
    QString path = kind.startsWith('/') ? kind : dir.filePath(kind);
    if (kind == "file")
        path = file;
    else if (kind == "link")
        QVERIFY(QFile::link(file, path));
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(kind));
    else if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "locked")
        QVERIFY(QFile::copy(file, path) && QFile::setPermissions(path, {}));
    ListView list;
    list.addColumn("A");
    FakeMessages messages;
    try {
        LoadListFromFile(list, path, messages);
        QVERIFY2(failure.isEmpty(), "no failure raised");
        QCOMPARE(rowsOf(list), (QStringList{"1.1.1.1", "2.2.2.2"}));
    } catch (const Failure &f) {
        QCOMPARE(f.description(), failure + ": " + QDir::toNativeSeparators(path));
        QCOMPARE(list.Count(), 0);
    }
    QVERIFY(messages.shown.isEmpty());
}

void TestListReader::joinFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("folder and name") << "/home/ann/lists" << "a.txt" << "/home/ann/lists/a.txt";
    QTest::newRow("root folder") << "/" << "a.txt" << "/a.txt";
    QTest::newRow("drive root") << "C:\\" << "a.txt" << "C:\\/a.txt";
}

void TestListReader::joinFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(JoinFolderAndName(folder, name), path);
}

QTEST_MAIN(TestListReader)
#include "test_list_reader.moc"
