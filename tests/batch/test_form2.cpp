// The batch window offscreen: layout, list buttons, the Delete key, loading list
// files through the dialog, and unloading.
#include "batch/form2.h"
#include "shell/error_report.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QHeaderView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

namespace {

struct Fixture : TestPlatform {
    QWidget mainWindow;
    QPointer<Form2> form;

    Fixture() { form = ShowBatchWindow(platform, &mainWindow, nullptr); }
    ~Fixture() { delete form.data(); }
    static QStringList rows(const ListView &list) { return RowTexts(list); }
};

void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT
private slots:
    void controlsSitAtTheirTwipPositions_data();
    void controlsSitAtTheirTwipPositions();
    void listsAfterLoad();
    void growsAndKeepsItsRows();
    void sizeRestored_data();
    void sizeRestored();
    void addOneIPv4_data();
    void addOneIPv4();
    void samplesAppend();
    void clearButtonsClearTheirListOnly();
    void deleteKeyRemovesSelectedRowOnly();
    void aboutAndHelp();
    void startConvertingFillsResults();
    void loadOneFile();
    void loadSeveralFilesInDialogOrder();
    void loadShowsHourglassAndRestoresIt();
    void loadReportsUnreadableFiles();
    void backAndCloseUnloadAndNewVisitStartsEmpty();
};

void TestForm2::controlsSitAtTheirTwipPositions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    auto row = [](const char *n, int l, int t, int w, int h) { QTest::newRow(n) << QString::fromLatin1(n) << QRect(l, t, w, h); };
    row("PushButton5", 120, 120, 7800, 405);
    row("ListView1", 120, 620, 7800, 1815);
    row("PushButton1", 120, 2520, 3840, 405);
    row("PushButton6", 4080, 2520, 3840, 405);
    row("PushButton4", 120, 3030, 3840, 405);
    row("PushButton9", 4080, 3030, 3840, 405);
    row("PushButton11", 120, 3540, 3840, 405);
    row("PushButton10", 4080, 3540, 3840, 405);
    row("PushButton2", 120, 4050, 7800, 405);
    row("ListView2", 120, 4545, 7800, 1815);
    row("PushButton3", 120, 6450, 3840, 405);
    row("PushButton13", 4080, 6450, 3840, 405);
    row("PushButton8", 120, 6960, 3840, 405);
    row("PushButton7", 4080, 6960, 3840, 405);
}

void TestForm2::controlsSitAtTheirTwipPositions()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    Fixture f;
    auto *control = f.form->findChild<QWidget *>(name);
    QVERIFY(control);
    f.form->resize(1500, 900); // grown and back: every control where it was
    f.form->resize(f.form->minimumSize());
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

void TestForm2::listsAfterLoad()
{
    Fixture f;
    QCOMPARE(f.form->size(), QSize(536, 498));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Octavane"));
    QCOMPARE(f.form->palette().color(QPalette::Window), ButtonFace());
    QCOMPARE(f.form->ListView1->columnCount(), 1);
    QCOMPARE(f.form->ListView1->columnText(1), QStringLiteral(" IPv4(s)"));
    QCOMPARE(f.form->ListView1->columnWidth(0), 453);
    QCOMPARE(f.form->ListView2->columnCount(), 5);
    QCOMPARE(f.form->ListView2->columnText(1), QStringLiteral("Original"));
    QCOMPARE(f.form->ListView2->columnWidth(0), 80);
    QCOMPARE(f.form->ListView2->columnText(5), QStringLiteral(" IPv6 and Dot Notation Shorthand Address"));
    QVERIFY(f.form->ListView2->model().checkable());
    QVERIFY(!f.form->ListView1->model().checkable());
    QVERIFY(!(f.form->windowFlags() & Qt::WindowMinimizeButtonHint));
}

void TestForm2::growsAndKeepsItsRows()
{
    Fixture f;
    Form2 &w = *f.form;
    w.PushButton11->click();
    w.PushButton2->click();
    w.resize(1500, 900); // the lists share the extra height and take the width; the buttons stretch in their rows
    QCOMPARE(w.ListView1->height() + w.ListView2->height(), 2 * Twips(1815) + 900 - 498);
    QVERIFY(qAbs(w.ListView1->height() - w.ListView2->height()) <= 1);
    for (QWidget *full : std::initializer_list<QWidget *>{w.PushButton5, w.ListView1, w.PushButton2, w.ListView2})
        QCOMPARE(full->geometry(), QRect(Twips(120), full->y(), 1500 - 2 * Twips(120), full->height()));
    QCOMPARE(w.PushButton7->geometry(), QRect(w.PushButton1->geometry().right() + Twips(120) + 1, 900 - Twips(510),
                                              w.PushButton1->width(), Twips(405)));
    for (int c = 0; c < 5; ++c) // no cell of the result list is cut
        QVERIFY2(w.ListView2->columnWidth(c) > w.fontMetrics().horizontalAdvance(w.ListView2->Cell(1, c + 1)), qPrintable(w.ListView2->Cell(1, c + 1)));
}

void TestForm2::sizeRestored_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QSize>("size");
    QTest::newRow("none: the default size") << "" << QSize(536, 498);
    QTest::newRow("the last visit's") << "700x560" << QSize(700, 560);
    QTest::newRow("never larger than the screen") << "20000x20000 maximized" << QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::newRow("never smaller than the default, a size only") << "100x100 or so" << QSize(536, 498);
}

void TestForm2::sizeRestored()
{
    QFETCH(QString, stored);
    QFETCH(QSize, size);
    TestPlatform platform;
    platform.settings.values["BatchWindowSize"] = stored;
    QWidget main;
    auto *form = new Form2(platform.platform, &main);
    form->Form_Load();
    QCOMPARE(form->size(), size);
    form->close(); // the size is kept for the next visit, maximised or not
    const QString kept = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    QCOMPARE(platform.settings.values["BatchWindowSize"], kept + (stored.endsWith("maximized") ? " maximized" : ""));
    deleteLaterNow();
}

void TestForm2::addOneIPv4_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("cancel adds nothing") << QStringList{""} << QStringList{};
    QTest::newRow("untouched default") << QStringList{"0.0.0.0"} << QStringList{"0.0.0.0"};
    QTest::newRow("blanks kept") << QStringList{"  1.2.3.4 "} << QStringList{"  1.2.3.4 "};
    QTest::newRow("blanks only") << QStringList{"   "} << QStringList{"   "};
    QTest::newRow("duplicates") << QStringList{"1.1.1.1", "1.1.1.1"} << QStringList{"1.1.1.1", "1.1.1.1"};
    const QStringList exotic{"nan", "1e9", "+.5", QStringLiteral("\U0001F600"), QString(QChar(0)), "a\tb", QStringLiteral("\u200F1.2.3.4")};
    QTest::newRow("exotic texts kept as typed") << exotic << exotic;
}

void TestForm2::addOneIPv4()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, rows);
    Fixture f;
    f.messages.inputAnswers = answers;
    for (qsizetype i = 0; i < answers.size(); ++i)
        f.form->PushButton1->click();
    QCOMPARE(Fixture::rows(*f.form->ListView1), rows);
    QCOMPARE(f.messages.inputsAsked.first(), (QStringList{"Enter IPv4 to add: ", "Octavane", "0.0.0.0"}));
    QVERIFY(f.messages.shown.isEmpty());
    ListView *list = f.form->ListView1; // the newest row is the selected one, in view
    QCOMPARE(list->SelectedItem().isNothing() ? 0 : list->SelectedItem().Index(), rows.size());
    QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())) || rows.isEmpty());
}

void TestForm2::samplesAppend()
{
    Fixture f;
    f.form->PushButton11->click();
    f.form->PushButton11->click();
    const QStringList three{"204.93.240.0", "199.27.128.43", "173.245.48.111"};
    QCOMPARE(Fixture::rows(*f.form->ListView1), three + three);
}

void TestForm2::clearButtonsClearTheirListOnly()
{
    Fixture f;
    f.form->PushButton11->click();
    f.form->PushButton2->click();
    QCOMPARE(f.form->ListView2->Count(), 3);
    f.form->PushButton6->click();
    QCOMPARE(f.form->ListView1->Count(), 0);
    QCOMPARE(f.form->ListView2->Count(), 3);
    f.form->PushButton11->click();
    f.form->PushButton7->click();
    QCOMPARE(f.form->ListView2->Count(), 0);
    QCOMPARE(f.form->ListView1->Count(), 3);
    f.form->PushButton7->click(); // an empty list: nothing happens
    QCOMPARE(f.messages.texts(), QStringList{"Done."});
}

void TestForm2::deleteKeyRemovesSelectedRowOnly()
{
    Fixture f;
    f.form->PushButton11->click();
    f.form->PushButton2->click();
    QTest::keyClick(f.form->ListView1, Qt::Key_Delete); // nothing selected: nothing happens
    QCOMPARE(f.form->ListView1->Count(), 3);
    f.form->ListView2->select(2);
    QTest::keyClick(f.form->ListView2, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Fixture::rows(*f.form->ListView2), (QStringList{"204.93.240.0", "173.245.48.111"}));
    QCOMPARE(f.form->ListView1->Count(), 3);
    f.form->ListView1->select(1);
    QTest::keyClick(f.form->ListView1, Qt::Key_Backspace);
    QCOMPARE(f.form->ListView1->Count(), 3);
    QCOMPARE(f.messages.texts(), QStringList{"Done."});
}

void TestForm2::aboutAndHelp()
{
    Fixture f;
    f.form->PushButton9->click();
    QCOMPARE(f.messages.texts(), QStringList{"You must load text files into the list. You can not load Word files for example."});
    QCOMPARE(f.messages.shown[0].icon, MessageIcon::None);
    f.form->PushButton10->click();
    QCOMPARE(f.web.opened.size(), 1);
    QVERIFY(f.web.opened[0].toString().endsWith("/help/index.html"));
    QCOMPARE(f.messages.shown.size(), 1);
    // Without a program to open web pages, a message names the page.
    f.web.hasBrowser = false;
    f.form->PushButton10->click();
    QCOMPARE(f.messages.shown.size(), 2);
    QCOMPARE(f.messages.shown[1].title, QStringLiteral("Octavane"));
    QVERIFY(f.messages.shown[1].text.endsWith(f.web.opened[1].toLocalFile()));
}

void TestForm2::startConvertingFillsResults()
{
    Fixture f;
    f.messages.inputAnswers = {"300.1.1.1"};
    f.form->PushButton1->click();
    f.form->PushButton11->click();
    f.form->PushButton2->click();
    QCOMPARE(f.form->ListView2->Count(), 4);
    QCOMPARE(f.messages.texts(), (QStringList{ReportText("Overflow", locations::form2Convert, 110),
                                              ReportText("Overflow", locations::form2Convert, 114), "Done."}));
    QCOMPARE(f.form->ListView2->Item(4).SubItems(2), QStringLiteral("::ADF5:306F"));
}

void TestForm2::loadOneFile()
{
    Fixture f;
    f.form->PushButton11->click();
    f.files.openAnswers = {{f.write("one.txt", "10.0.0.1\n10.0.0.2\n")}};
    f.form->PushButton4->click();
    QCOMPARE(f.files.titles, QStringList{"Load List(s) - Hold Ctrl to select multiple list files"});
    QCOMPARE(f.files.filters, QStringList{"Text Files (*.txt);;All Files (*.*)"});
    QCOMPARE(f.files.multiple, QList<bool>{true});
    QCOMPARE(f.form->CommonDialog1.Flags, 0x280201);
    QCOMPARE(Fixture::rows(*f.form->ListView1).mid(3), (QStringList{"10.0.0.1", "10.0.0.2", ""}));
    // Cancel: nothing happens.
    f.form->PushButton4->click();
    QCOMPARE(f.form->ListView1->Count(), 6);
    QVERIFY(f.messages.shown.isEmpty());
}

void TestForm2::loadSeveralFilesInDialogOrder()
{
    Fixture f;
    const QString b = f.write("b.txt", "2.2.2.2\r\n");
    const QString a = f.write("a.txt", "1.1.1.1\r1.1.1.2");
    f.files.openAnswers = {{b, f.dir.filePath("gone.txt"), a}};
    f.form->PushButton4->click();
    QCOMPARE(Fixture::rows(*f.form->ListView1), (QStringList{"2.2.2.2", "1.1.1.1", "1.1.1.2"}));
    QCOMPARE(f.messages.texts(), QStringList{"File not found"});
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestForm2::loadShowsHourglassAndRestoresIt()
{
    Fixture f;
    QList<int> pointers;
    f.messages.whileOpen = [&](const Shown &) {
        emit f.form->PushButton3->pointerMoved();
        pointers << f.form->MousePointer();
    };
    f.files.openAnswers = {{f.dir.filePath("typed-but-missing.txt")}};
    f.form->PushButton4->click();
    QCOMPARE(pointers, QList<int>{kPointerHourglass});
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
    emit f.form->PushButton3->pointerMoved();
    QCOMPARE(f.form->MousePointer(), int(kPointerCustom));
}

void TestForm2::loadReportsUnreadableFiles()
{
    Fixture f;
    QDir(f.dir.path()).mkdir("folder");
    const QString good = f.write("good.txt", "9.9.9.9");
    f.files.openAnswers = {{f.dir.filePath("folder")}, {f.dir.filePath("folder"), good}};
    f.form->PushButton4->click();
    f.form->PushButton4->click();
    QCOMPARE(f.messages.shown.size(), 2);
    QVERIFY(f.messages.shown[0].text.contains(locations::form2Load + "at line 120"));
    QVERIFY(f.messages.shown[1].text.contains(locations::form2Load + "at line 134"));
    QCOMPARE(Fixture::rows(*f.form->ListView1), QStringList{"9.9.9.9"});
    QCOMPARE(f.form->MousePointer(), int(kPointerDefault));
}

void TestForm2::backAndCloseUnloadAndNewVisitStartsEmpty()
{
    Fixture f;
    f.mainWindow.hide();
    f.form->PushButton11->click();
    f.form->PushButton5->click();
    QVERIFY(f.mainWindow.isVisible());
    deleteLaterNow();
    QVERIFY(f.form.isNull());

    f.mainWindow.hide();
    f.form = ShowBatchWindow(f.platform, &f.mainWindow, nullptr);
    QCOMPARE(f.form->ListView1->Count(), 0);
    QCOMPARE(f.form->ListView1->columnCount(), 1);
    QCOMPARE(f.form->ListView2->columnCount(), 5);
    f.form->close();
    QVERIFY(f.mainWindow.isVisible());
    deleteLaterNow();
    QVERIFY(f.form.isNull());
}

QTEST_MAIN(TestForm2)
#include "test_form2.moc"
