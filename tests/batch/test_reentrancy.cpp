// The user keeps working while an export lets events through: every button of the
// batch window pressed during a save, a copy and a spreadsheet export, the batch
// window closed meanwhile, and the main window used again. Nothing may crash, and a
// file is either whole or left as it was.
#include "batch/form2.h"
#include "main_window/form1.h"
#include "shell/qt_platform.h"
#include "tests/support/recording_spreadsheet.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace octavane;
using namespace octavane::testing;

namespace {

struct Fixture : TestPlatform {
    SkinFramework skin;
    RecordingSpreadsheet spreadsheet;
    std::unique_ptr<Form1> main;
    QList<QPointer<Form2>> batches;

    Fixture()
    {
        platform.eventIntervalMs = 0;
        main = std::make_unique<Form1>(platform, skin, [this](QWidget *m) {
            batches.append(ShowBatchWindow(platform, m, &spreadsheet));
        });
        main->show();
        main->PushButton1->click();
        for (int i = 0; i < 3000; ++i)
            batch()->ListView1->Add(QStringLiteral("10.1.%1.%2").arg(i / 256).arg(i % 256));
        batch()->PushButton2->click();
        for (qint64 i = 1; i <= batch()->ListView2->Count(); ++i)
            batch()->ListView2->Item(i).setChecked(true);
        messages.shown.clear();
    }
    ~Fixture()
    {
        for (const QPointer<Form2> &b : batches)
            delete b.data();
    }
    Form2 *batch() const { return batches.first(); }
};

enum Export { Save, Copy, Spreadsheet };

} // namespace

Q_DECLARE_METATYPE(Export)

class TestReentrancy : public QObject {
    Q_OBJECT
private slots:
    void buttonDuringExport_data();
    void buttonDuringExport();
    void closeAndReopenDuringExport();
};

void TestReentrancy::buttonDuringExport_data()
{
    QTest::addColumn<Export>("exportKind");
    QTest::addColumn<QString>("button");
    const char *buttons[] = {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5",
                             "PushButton6", "PushButton7", "PushButton8", "PushButton9", "PushButton10",
                             "PushButton11", "PushButton13"};
    for (auto [kind, name] : {std::pair{Save, "save"}, std::pair{Copy, "copy"}, std::pair{Spreadsheet, "spreadsheet"}})
        for (const char *b : buttons)
            QTest::newRow(qPrintable(QStringLiteral("%1 during %2").arg(b, name))) << kind << QString::fromLatin1(b);
}

void TestReentrancy::buttonDuringExport()
{
    QFETCH(Export, exportKind);
    QFETCH(QString, button);
    Fixture f;
    QFile old(f.dir.filePath("out.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    f.files.saveAnswers = {old.fileName(), f.dir.filePath("inner.txt")};
    QPointer<Form2> batch = f.batch();
    bool pressed = false;
    QTimer::singleShot(0, batch, [&] {
        pressed = true;
        batch->findChild<PushButton *>(button)->click();
    });
    PushButton *start = exportKind == Save ? batch->PushButton3 : exportKind == Copy ? batch->PushButton8 : batch->PushButton13;
    start->click();
    QVERIFY(pressed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The saved file is whole (header, 3000 rows, final line) or still the old one.
    const QByteArray saved = f.read("out.txt");
    QVERIFY2(saved == "old" || saved.count("\r\n") == 3002, saved.left(200).constData());
    if (exportKind == Copy) {
        const QString text = QApplication::clipboard()->text();
        QVERIFY(text.isEmpty() || text.count("\r\n") == 3000 || f.messages.shown.size() >= 1);
    }
    // After a "< Back" the batch window is gone and the main window is back;
    // otherwise the batch window still works.
    if (button == "PushButton5") {
        QVERIFY(batch.isNull());
        QVERIFY(f.main->isVisible());
    } else {
        QVERIFY(!batch.isNull());
        batch->PushButton11->click();
        QVERIFY(batch->ListView1->Count() >= 3);
    }
}

void TestReentrancy::closeAndReopenDuringExport()
{
    Fixture f;
    QPointer<Form2> first = f.batch();
    QTimer::singleShot(0, first, [&] {
        first->close();                 // back to the main window
        f.main->PushButton1->click();   // and straight into a new batch window
    });
    first->PushButton8->click();
    QCOMPARE(QApplication::clipboard()->text().count("\r\n"), 3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QCOMPARE(f.batches.size(), 2);
    QVERIFY(!f.batches[1].isNull());
    QCOMPARE(f.batches[1]->ListView1->Count(), 0);
    QVERIFY(f.main->isHidden());
}

QTEST_MAIN(TestReentrancy)
#include "test_reentrancy.moc"
