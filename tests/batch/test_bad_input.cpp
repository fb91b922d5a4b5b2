// List files nobody should have to load: each ends with a clear outcome, nothing lost,
// and the window still usable.
#include "batch/form2.h"
#include "batch/list_reader.h"
#include "shell/error_report.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

namespace {

// Deletes a chosen file before handing it back, as if another program removed it.
class VanishingDialogs : public FakeFileDialogs {
public:
    QStringList openFiles(const QString &title, const QString &filter, bool multiple) override
    {
        const QStringList chosen = FakeFileDialogs::openFiles(title, filter, multiple);
        for (const QString &path : chosen)
            QFile::remove(path);
        return chosen;
    }
};

struct Fixture : TestPlatform {
    VanishingDialogs vanishing;
    QWidget mainWindow;
    QPointer<Form2> form;

    explicit Fixture(bool vanish = false)
    {
        if (vanish)
            platform.files = &vanishing;
        form = ShowBatchWindow(platform, &mainWindow, nullptr);
    }
    ~Fixture() { delete form.data(); }

    void load(const QStringList &paths, FakeFileDialogs &dialogs)
    {
        dialogs.openAnswers = {paths};
        form->PushButton4->click();
    }
};

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void listFiles_data();
    void listFiles();
    void fileVanishesBetweenChoosingAndReading();
    void fileWithoutReadPermission();
    void windowStaysUsableAfterwards();
};

void TestBadInput::listFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QString>("lastRow");
    // Every byte value but the line ends, in 40 lines of 100 bytes.
    QByteArray binary;
    for (int i = 0; i < 4000; ++i) {
        const char c = char((i * 7919) & 0xFF);
        binary.append(c == '\r' || c == '\n' ? '\0' : c);
        if (i % 100 == 99)
            binary.append("\r\n");
    }
    QTest::newRow("binary data") << binary << qint64(40) << DecodeUtf8(binary.mid(3900 + 39 * 2, 100));
    QTest::newRow("NUL bytes") << QByteArray("1.1.1.1\0\0\r\n2.2.2.2", 18) << qint64(2) << "2.2.2.2";
    QTest::newRow("bytes that are not UTF-8") << QByteArray("\xC0\xC1\xF5\xFF\r\n\x80x") << qint64(2) << QStringLiteral("\uFFFDx");
    QTest::newRow("one 50 MB line") << QByteArray(50 << 20, '7') << qint64(1) << QString(50 << 20, u'7');
    QTest::newRow("a million empty lines") << QByteArray(1000000, '\n') << qint64(1000001) << QString();
    QTest::newRow("lone CRs only") << QByteArray(1000, '\r') << qint64(1000) << QString();
}

void TestBadInput::listFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, rows);
    QFETCH(QString, lastRow);
    Fixture f;
    const QString path = f.write("list.txt", bytes);
    QVERIFY(!path.isEmpty());
    f.load({path}, f.files);
    QCOMPARE(f.form->ListView1->Count(), rows);
    QCOMPARE(f.form->ListView1->Item(rows).Text(), lastRow);
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestBadInput::fileVanishesBetweenChoosingAndReading()
{
    Fixture f(true);
    const QString a = f.write("a.txt", "1.1.1.1");
    const QString b = f.write("b.txt", "2.2.2.2");
    f.load({a, b}, f.vanishing);
    QCOMPARE(f.messages.texts(), (QStringList{"File not found", "File not found"}));
    QCOMPARE(f.form->ListView1->Count(), 0);
}

void TestBadInput::fileWithoutReadPermission()
{
    Fixture f;
    const QString locked = f.write("locked.txt", "1.1.1.1");
    QFile::setPermissions(locked, {});
    if (QFile(locked).open(QIODevice::ReadOnly))
        QSKIP("this user reads every file (root)");
    const QString good = f.write("good.txt", "2.2.2.2");
    f.load({locked, good}, f.files);
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown[0].text.contains(locations::form2Load + "at line 134"));
    QCOMPARE(f.form->ListView1->Count(), 1);
}

void TestBadInput::windowStaysUsableAfterwards()
{
    Fixture f;
    QDir(f.dir.path()).mkdir("folder");
    f.load({f.dir.filePath("folder")}, f.files);
    QCOMPARE(f.messages.shown.size(), 1);
    f.form->PushButton11->click();
    f.form->PushButton2->click();
    QCOMPARE(f.form->ListView2->Count(), 3);
    QCOMPARE(f.messages.shown.last().text, QStringLiteral("Done."));
}

QTEST_MAIN(TestBadInput)
#include "test_bad_input.moc"
