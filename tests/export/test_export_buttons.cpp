// The batch window's save and copy buttons, their failures, and what happens when the
// user keeps working while an export lets events through.
#include "batch/form2.h"
#include "shell/error_report.h"
#include "shell/qt_platform.h"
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
    QWidget mainWindow;
    QPointer<Form2> form;

    explicit Fixture(int rows = 3)
    {
        platform.eventIntervalMs = 0; // let events through as often as the loops allow
        form = ShowBatchWindow(platform, &mainWindow, nullptr);
        for (int i = 0; i < rows; ++i)
            form->ListView1->Add(QStringLiteral("10.0.%1.%2").arg(i / 256).arg(i % 256));
        form->PushButton2->click();
        messages.shown.clear();
    }
    ~Fixture() { delete form.data(); }

    void tickAll()
    {
        for (qint64 i = 1; i <= form->ListView2->Count(); ++i)
            form->ListView2->Item(i).setChecked(true);
    }
};

} // namespace

class TestExportButtons : public QObject {
    Q_OBJECT
private slots:
    void saveSetsDialogAndWritesTickedRows();
    void cancelWritesNothing();
    void failedSaveIsReportedAndPointerRestored();
    void copyWritesClipboardWithoutMessage();
    void clearingDuringSaveIsReportedAndOldFileStays();
    void secondSaveDuringSave();
    void closingDuringCopyLetsItFinish();
};

void TestExportButtons::saveSetsDialogAndWritesTickedRows()
{
    Fixture f;
    f.form->ListView2->Item(2).setChecked(true);
    f.files.saveAnswers = {f.dir.filePath("results")};
    f.form->PushButton3->click();
    QCOMPARE(f.files.titles, QStringList{"Save"});
    QCOMPARE(f.files.filters, QStringList{"Text Files (*.txt);;All Files (*.*)"});
    QCOMPARE(f.form->CommonDialog1.Flags, 0x280201);
    const QByteArray text = f.read("results");
    QVERIFY(text.startsWith("Original\t IPv6 Full Address                     \t"));
    QVERIFY(text.contains("\r\n10.0.0.1\t0000:0000:0000:0000:0000:0000:0A00:0001\t::0A00:0001            \t"));
    QCOMPARE(text.count("\r\n"), 3);
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestExportButtons::cancelWritesNothing()
{
    Fixture f;
    f.form->setMousePointer(kPointerCustom);
    f.form->PushButton3->click();
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList{});
    QCOMPARE(f.form->MousePointer(), int(kPointerCustom));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestExportButtons::failedSaveIsReportedAndPointerRestored()
{
    Fixture f;
    f.files.saveAnswers = {f.dir.filePath("missing/out.txt")};
    f.form->PushButton3->click();
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(f.messages.shown[0].text.contains(locations::form2Save + "at line 116"));
    QCOMPARE(f.messages.shown[0].title, QStringLiteral("Application Error"));
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestExportButtons::copyWritesClipboardWithoutMessage()
{
    Fixture f;
    f.tickAll();
    f.form->PushButton8->click();
    QCOMPARE(QApplication::clipboard()->text().count("\r\n"), 3);
    QVERIFY(QApplication::clipboard()->text().startsWith("10.0.0.0\t0000:0000"));
    QVERIFY(f.messages.shown.isEmpty());
}

void TestExportButtons::clearingDuringSaveIsReportedAndOldFileStays()
{
    Fixture f(2000);
    f.tickAll();
    QFile old(f.dir.filePath("out.txt"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("previous results");
    old.close();
    f.files.saveAnswers = {old.fileName()};
    QList<int> pointerDuringSave;
    QTimer::singleShot(0, f.form, [&] {
        pointerDuringSave << f.form->MousePointer();
        f.form->PushButton7->click();
    });
    f.form->PushButton3->click();
    QCOMPARE(pointerDuringSave, QList<int>{kPointerHourglass});
    QCOMPARE(f.form->ListView2->Count(), 0);
    QCOMPARE(f.messages.texts(), QStringList{ReportText("The list was changed while it was being exported", locations::form2Save, 116)});
    QCOMPARE(f.read("out.txt"), QByteArray("previous results"));
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestExportButtons::secondSaveDuringSave()
{
    Fixture f(2000);
    f.tickAll();
    f.files.saveAnswers = {f.dir.filePath("first.txt"), f.dir.filePath("second.txt")};
    bool pressed = false;
    QTimer::singleShot(0, f.form, [&] {
        pressed = true;
        f.form->PushButton3->click();
    });
    f.form->PushButton3->click();
    QVERIFY(pressed);
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.read("first.txt"), f.read("second.txt"));
    QCOMPARE(f.read("first.txt").count("\r\n"), 2002);
}

void TestExportButtons::closingDuringCopyLetsItFinish()
{
    Fixture f(2000);
    f.tickAll();
    f.mainWindow.hide();
    QTimer::singleShot(0, f.form, [&] { f.form->close(); });
    f.form->PushButton8->click();
    QVERIFY(f.mainWindow.isVisible());
    QVERIFY(!f.form.isNull());
    QVERIFY(f.form->isHidden());
    QCOMPARE(QApplication::clipboard()->text().count("\r\n"), 2000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.form.isNull());
}

QTEST_MAIN(TestExportButtons)
#include "test_export_buttons.moc"
