// What a user of a desktop expects of both windows: the pointer over buttons, Enter
// on a focused button, frames in the window's colours, octet boxes that never split a
// character, every file listed under "*.*", and names a screen reader can announce.
#include "batch/form2.h"
#include "main_window/form1.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace octavane;
using namespace octavane::testing;

namespace {

struct Windows : TestPlatform {
    SkinFramework skin;
    Form1 main{platform, skin, [](QWidget *) {}};
    Form2 *batch = nullptr;

    Windows()
    {
        main.show();
        batch = new Form2(platform, &main);
        batch->Form_Load();
        batch->show();
    }
    ~Windows() { delete batch; }
    Form *window(const QString &name) { return name == "Form1" ? static_cast<Form *>(&main) : batch; }
};

QPoint CentreIn(QWidget *window, QWidget *control, QPoint offset = {})
{
    return control->mapTo(window, control->rect().center() + offset);
}

} // namespace

class TestDesktopConventions : public QObject {
    Q_OBJECT
private slots:
    void pointerFollowsRealMouseMoves_data();
    void pointerFollowsRealMouseMoves();
    void enterPressesTheFocusedButton();
    void framesShowTheWindowColourWithCaptionOnTheBorder();
    void octetBoxesCutAtCharacterBoundaries_data();
    void octetBoxesCutAtCharacterBoundaries();
    void starDotStarListsEveryFile();
    void controlsHaveAccessibleNames();
    void openDialogReturnsEveryTypedName();
    void messageBoxShowsItsTitle();
};

void TestDesktopConventions::pointerFollowsRealMouseMoves_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pointer");
    QTest::addColumn<int>("shape");
    const int hand = Qt::PointingHandCursor, arrow = Qt::ArrowCursor;
    for (const char *b : {"PushButton1", "PushButton2", "PushButton3", "PushButton4", "PushButton5"})
        QTest::addRow("Form1 %s", b) << "Form1" << b << 99 << hand;
    QTest::newRow("Form1 Frame1") << "Form1" << "Frame1" << 0 << arrow;
    QTest::newRow("Form1 Frame2") << "Form1" << "Frame2" << 0 << arrow;
    QTest::newRow("Form1 background") << "Form1" << "" << 0 << arrow;
    for (const char *b : {"PushButton1", "PushButton2", "PushButton7", "PushButton11", "PushButton13"})
        QTest::addRow("Form2 %s", b) << "Form2" << b << 99 << hand;
    QTest::newRow("Form2 ListView1") << "Form2" << "ListView1" << 0 << arrow;
    QTest::newRow("Form2 ListView2") << "Form2" << "ListView2" << 0 << arrow;
    QTest::newRow("Form2 ListView1 header") << "Form2" << "ListView1/header" << 0 << arrow;
    QTest::newRow("Form2 ListView2 header") << "Form2" << "ListView2/header" << 0 << arrow;
    QTest::newRow("Form1 Sepa1_1") << "Form1" << "Sepa1_1" << 0 << arrow;
}

void TestDesktopConventions::pointerFollowsRealMouseMoves()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, pointer);
    QFETCH(int, shape);
    Windows w;
    Form *form = w.window(window);
    (form == &w.main ? static_cast<QWidget *>(w.batch) : &w.main)->hide();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QWidget *target = control.isEmpty() ? nullptr : form->findChild<QWidget *>(control.section(u'/', 0, 0));
    if (control.endsWith("/header")) // inside the header, left of its first section's edge
        target = static_cast<ListView *>(target)->horizontalHeader()->viewport();
    const QPoint offset = control.endsWith("/header") ? QPoint(-target->width() / 2 + 20, 0) : QPoint();
    // Frames: inside, right of every control they hold.
    const QPoint at = target ? CentreIn(form, target, control.startsWith("Frame") ? QPoint(target->width() / 2 - 6, 0) : offset)
                             : QPoint(3, 3);
    // Start from the other kind of place, so the move has something to change.
    form->setMousePointer(pointer == 99 ? kPointerDefault : kPointerCustom);
    QTest::mouseMove(form, at);
    QTRY_COMPARE(form->MousePointer(), pointer);
    QCOMPARE(int(form->windowHandle()->cursor().shape()), shape);
    form->setMousePointer(kPointerHourglass);
    QTest::mouseMove(form, at + QPoint(1, 0));
    QCOMPARE(form->MousePointer(), int(kPointerHourglass));
}

void TestDesktopConventions::enterPressesTheFocusedButton()
{
    Windows w;
    w.batch->hide();
    QApplication::setActiveWindow(&w.main);
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    w.main.Text1[0]->setFocus();
    for (const char *octet : {"1", "2", "3"}) {
        QTest::keyClicks(QApplication::focusWidget(), octet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClicks(QApplication::focusWidget(), "200");
    QCOMPARE(QApplication::focusWidget(), w.main.PushButton2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.main.Text3->text(), QStringLiteral("::0102:03C8"));
    w.main.PushButton5->setFocus();
    QTest::keyClick(w.main.PushButton5, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.main.Text1[3]->text(), QStringLiteral("1"));
    QCOMPARE(w.messages.shown.size(), 0);
}

void TestDesktopConventions::framesShowTheWindowColourWithCaptionOnTheBorder()
{
    Windows w;
    for (QGroupBox *frame : {w.main.Frame1, w.main.Frame2}) {
        const QImage image = frame->grab().toImage();
        const int right = image.width() - 12;
        QCOMPARE(image.pixelColor(right, image.height() - 12), QColor(Qt::white));
        int line = 0; // the border's top edge, right of the caption
        while (line < image.height() && image.pixelColor(right, line) == QColor(Qt::white))
            ++line;
        QVERIFY(line > 0 && line < image.height() / 2);
        // Caption pixels above and below that line: the caption sits on the border.
        bool above = false, below = false;
        for (int x = 8; x < 8 + frame->fontMetrics().horizontalAdvance(frame->title()); ++x) {
            for (int y = 0; y < frame->fontMetrics().height(); ++y) {
                if (image.pixelColor(x, y).lightness() < 128)
                    (y < line ? above : below) = true;
            }
        }
        QVERIFY(above && below);
    }
}

void TestDesktopConventions::octetBoxesCutAtCharacterBoundaries_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("emoji with skin tone is one character") << "\U0001F44D\U0001F3FD" << "\U0001F44D\U0001F3FD";
    QTest::newRow("four emoji keep three") << "\U0001F600\U0001F600\U0001F600\U0001F600"
                                           << "\U0001F600\U0001F600\U0001F600";
    QTest::newRow("digits cut after three") << "12345" << "123";
    QTest::newRow("line break ends the text") << "12\n3" << "12";
    QTest::newRow("CR LF ends the text") << "7\r\n8" << "7";
    QTest::newRow("leading line break pastes nothing") << "\n45" << "";
}

void TestDesktopConventions::octetBoxesCutAtCharacterBoundaries()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    Windows w;
    TextBox *box = w.main.Text1[1];
    box->clear();
    QGuiApplication::clipboard()->setText(pasted);
    box->paste();
    QCOMPARE(box->text(), kept);
    QCOMPARE(box->characterCount(), CharacterCount(kept));
}

void TestDesktopConventions::starDotStarListsEveryFile()
{
    TestPlatform t;
    t.write("README", "x");
    t.write("list.txt", "x");
    QFileDialog dialog(nullptr, "Load", t.dir.path(), "Text Files (*.txt);;All Files (*.*)");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ListEveryFileForStarDotStar(dialog);
    auto *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    dialog.selectNameFilter("All Files (*.*)");
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("All Files (*.*)"));
    QTRY_COMPARE(model->nameFilters(), QStringList{"*"});
    dialog.selectNameFilter("Text Files (*.txt)");
    QTRY_COMPARE(model->nameFilters(), QStringList{"*.txt"});
}

void TestDesktopConventions::controlsHaveAccessibleNames()
{
    Windows w;
    auto name = [](QWidget *widget) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString();
    };
    auto description = [](QWidget *widget) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Description) : QString();
    };
    QCOMPARE(name(w.main.Text1[0]), QStringLiteral("IPv4 address, first number"));
    QCOMPARE(name(w.main.Text1[3]), QStringLiteral("IPv4 address, fourth number"));
    QCOMPARE(name(w.main.Text2), QStringLiteral("IPv6 Full Address"));
    QCOMPARE(name(w.main.Text5), QStringLiteral("IPv6 & Dot Notation Shorthand Address"));
    QCOMPARE(name(w.batch->ListView1), QStringLiteral("IPv4(s)"));
    QCOMPARE(name(w.batch->ListView2), QStringLiteral("Results"));
    Splash splash(w.settings, w.dir.path(), 0);
    QCOMPARE(name(splash.check()), QStringLiteral("Hide this at next startup"));
    for (QWidget *control : std::initializer_list<QWidget *>{w.main.Text1[2], w.main.Text3, w.batch->ListView2})
        QVERIFY(!description(control).isEmpty());
}

void TestDesktopConventions::openDialogReturnsEveryTypedName()
{
    TestPlatform t;
    const QString listed = t.write("a.txt", "1.1.1.1"), hidden = t.write("b.csv", "2.2.2.2");
    const QString fifo = t.dir.filePath("pipe.txt"), missing = t.dir.filePath("missing.txt");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QtFileDialogs dialogs;
    QTimer::singleShot(200, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setDirectory(t.dir.path());
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        QTest::keyClicks(edit, R"("a.txt" "b.csv" "pipe.txt" "missing.txt")");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(dialogs.openFiles("Load", "Text Files (*.txt);;All Files (*.*)", true),
             (QStringList{listed, hidden, fifo, missing}));
    QCOMPARE(TypedFileNames("/x/y.txt", "/a"), QStringList{"/x/y.txt"});
    QCOMPARE(TypedFileNames(R"("y.txt" "../z.txt")", "/a/b"), (QStringList{"/a/b/y.txt", "/a/z.txt"}));
}

void TestDesktopConventions::messageBoxShowsItsTitle()
{
    QtMessageService messages;
    int width = 0;
    QTimer::singleShot(200, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        width = box->width();
        box->close();
    });
    messages.showMessage("Done.", "Octavane", MessageIcon::None);
    QVERIFY2(width >= TitleWidth("Octavane"), qPrintable(QString::number(width)));
}

QTEST_MAIN(TestDesktopConventions)
#include "test_desktop_conventions.moc"
