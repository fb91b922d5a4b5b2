// What a user of a desktop expects of both windows: the pointer over buttons, Enter
// on a focused button, frames in the window's colours, octet boxes that never split a
// character, every file listed under "*.*", and names a screen reader can announce.
#include "batch/form2.h"
#include "main_window/form1.h"
#include "shell/desktop.h"
#include "shell/qt_platform.h"
#include "shell/splash.h"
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
#include <QMenu>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cmath>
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

// WCAG relative luminance and contrast ratio.
double Luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text, measured on its pixels: the commonest colour is
// the background, the pixel that differs most from it is the ink.
double InkContrast(QWidget *control, QRect area = {})
{
    QImage image = control->grab(area.isNull() ? QRect(QPoint(), control->size()) : area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, Contrast(QColor(background), QColor(it.key())));
    return best;
}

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
    void legibleUnderADarkDesktopPalette();
    void screenReadersSeeWindowsTicksAndNoDecoration();
    void shiftF10OpensContextMenus();
    void cutCellsShowTheirTextAndFitColumnsWidens();
    void focusRingStandsOut();
    void listFramesAreWhole();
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

void TestDesktopConventions::legibleUnderADarkDesktopPalette()
{
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::ButtonText, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    QApplication::setPalette(dark); // the desktop's dark theme
    ApplyDesignPalette(*qApp);     // what the program does at start
    {
        Windows w;
        QWidget *controls[] = {w.main.Label1, w.main.Label2, w.main.Label3, w.main.Label4, w.main.PushButton1,
                               w.main.PushButton2, w.main.PushButton3, w.main.PushButton4, w.main.PushButton5};
        for (QWidget *control : controls)
            QVERIFY2(InkContrast(control) >= 4.5, qPrintable(control->objectName()));
        for (PushButton *button : w.batch->findChildren<PushButton *>())
            QVERIFY2(InkContrast(button) >= 4.5, qPrintable(button->objectName()));
        for (Frame *frame : w.main.findChildren<Frame *>()) // the caption on the border
            QVERIFY2(InkContrast(frame, QRect(0, 0, frame->fontMetrics().horizontalAdvance(frame->title()) + 16,
                                              frame->fontMetrics().height())) >= 4.5,
                     qPrintable(frame->objectName()));
        w.batch->PushButton11->click();
        w.batch->PushButton2->click();
        ListView *results = w.batch->ListView2;
        results->model().publish();
        const QRect tick = results->visualRect(results->model().index(0, 0));
        QVERIFY2(InkContrast(results->viewport(), tick.adjusted(0, 0, -tick.width() + tick.height(), 0)) >= 3,
                 "an unticked tick box");
        results->select(1); // selected rows and highlighted menu entries
        QVERIFY2(InkContrast(results->viewport(), results->visualRect(results->model().index(0, 1))) >= 4.5, "a selected row");
        QMenu menu;
        QAction *entry = menu.addAction("Check List");
        menu.popup({});
        menu.setActiveAction(entry);
        QVERIFY2(InkContrast(&menu, menu.actionGeometry(entry).adjusted(2, 1, -2, -1)) >= 4.5, "a menu entry");
    }
    QtMessageService messages;
    double message = 0;
    QTimer::singleShot(200, [&] {
        QWidget *box = QApplication::activeModalWidget();
        for (QLabel *label : box ? box->findChildren<QLabel *>() : QList<QLabel *>())
            if (label->text() == "Done.")
                message = InkContrast(label);
        if (box)
            box->close();
    });
    messages.showMessage("Done.", "Octavane", MessageIcon::None);
    QApplication::setPalette(before);
    QVERIFY2(message >= 4.5, qPrintable(QString::number(message)));
}

void TestDesktopConventions::screenReadersSeeWindowsTicksAndNoDecoration()
{
    InstallAccessibility();
    Windows w;
    w.main.Form_Load();
    const auto iface = [](QObject *o) { return QAccessible::queryAccessibleInterface(o); };
    QCOMPARE(iface(&w.main)->role(), QAccessible::Window);
    QCOMPARE(iface(w.batch)->role(), QAccessible::Window);
    QCOMPARE(iface(&w.main)->text(QAccessible::Name), QStringLiteral("Octavane"));
    QCOMPARE(iface(w.batch)->text(QAccessible::Name), QStringLiteral("Octavane: Convert Multiple Addresses"));
    QVERIFY(iface(w.batch->PushButton6)->text(QAccessible::Description).contains("addresses to convert"));
    QVERIFY(iface(w.batch->PushButton7)->text(QAccessible::Description).contains("results"));
    // The octet frame shows the four boxes, neither the dots nor the outline.
    QAccessibleInterface *frame = iface(w.main.Frame1);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("IPv4 Address:"));
    QStringList seen;
    for (int i = 0; i < frame->childCount(); ++i)
        seen << frame->child(i)->object()->objectName();
    QCOMPARE(seen, (QStringList{"Text1_1", "Text1_2", "Text1_3", "Text1_4"}));
    Splash splash(w.settings, w.dir.path(), 0);
    splash.show();
    QAccessibleInterface *notice = iface(&splash);
    QCOMPARE(notice->childCount(), 2); // the picture and the tick box, not the border lines
    QCOMPARE(notice->child(0)->text(QAccessible::Name), QStringLiteral("Start-up notice"));
    // Every result row is checkable: its first cell toggles and says its state.
    w.batch->PushButton11->click();
    w.batch->PushButton2->click();
    w.batch->ListView2->Item(2).setChecked(true);
    w.batch->ListView2->model().publish();
    QAccessibleTableInterface *table = iface(w.batch->ListView2)->tableInterface();
    for (int row = 0; row < 3; ++row) {
        QAccessibleInterface *cell = table->cellAt(row, 0);
        QVERIFY(cell->actionInterface() && cell->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        QCOMPARE(cell->state().checked, row == 1);
        QCOMPARE(cell->text(QAccessible::Description), row == 1 ? QStringLiteral("ticked") : QStringLiteral("not ticked"));
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction()); // flips the tick
        QCOMPARE(w.batch->ListView2->Item(row + 1).Checked(), row != 1);
    }
    w.batch->ListView1->model().publish(); // the input list has no ticks to toggle
    QVERIFY(iface(w.batch->ListView1)->tableInterface()->cellAt(0, 0)->actionInterface()->actionNames().isEmpty());
}

void TestDesktopConventions::shiftF10OpensContextMenus()
{
    Windows w;
    for (QWidget *control : std::initializer_list<QWidget *>{w.batch->ListView1, w.batch->ListView2, w.main.Text1[0], w.main.Text3}) {
        QObject::disconnect(control, &QWidget::customContextMenuRequested, nullptr, nullptr); // only count, do not open
        QSignalSpy asked(control, &QWidget::customContextMenuRequested);
        QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY2(asked.count() == 1, qPrintable(control->objectName()));
    }
}

void TestDesktopConventions::cutCellsShowTheirTextAndFitColumnsWidens()
{
    Windows w;
    w.main.hide();
    w.batch->PushButton11->click();
    w.batch->PushButton2->click();
    ListView *results = w.batch->ListView2;
    results->model().publish();
    QVERIFY(QTest::qWaitForWindowExposed(w.batch));
    const auto tipAt = [results](int row, int column) {
        QToolTip::hideText();
        for (int i = 0; i < 40 && QToolTip::isVisible(); ++i)
            QTest::qWait(50);
        const QRect cell = results->visualRect(results->model().index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), results->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(results->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(0, 1), QStringLiteral("0000:0000:0000:0000:0000:0000:CC5D:F000")); // cut at the column's own width
    QCOMPARE(tipAt(0, 2), QString());                                                 // "::CC5D:F000" fits
    QHeaderView *headers = results->horizontalHeader();
    QHelpEvent help(QEvent::ToolTip, QPoint(headers->sectionViewportPosition(3) + 9, 9), QPoint());
    QCoreApplication::sendEvent(headers->viewport(), &help); // a cut header shows its whole caption
    QCOMPARE(QToolTip::text(), QStringLiteral("IPv6 and Dot Notation Full Address"));
    results->fitColumns();
    const int margins = 2 * headers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, headers);
    for (int c = 0; c < 5; ++c)
        QVERIFY(results->columnWidth(c) - margins >= std::max(results->fontMetrics().horizontalAdvance(results->model().cell(2, c)),
                                                              headers->fontMetrics().horizontalAdvance(results->columnText(c + 1))));
    QCOMPARE(tipAt(0, 1), QString());
}

void TestDesktopConventions::focusRingStandsOut()
{
    Windows w;
    w.batch->hide();
    QApplication::setActiveWindow(&w.main);
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    const auto ringPixels = [](QWidget *button) {
        const QImage image = button->grab().toImage();
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, image.height() / 2 + 0)) == PushButton::FocusRingColor()
                     || QColor(image.pixel(x, 3)) == PushButton::FocusRingColor();
        return count;
    };
    w.main.PushButton5->setFocus();
    QVERIFY(ringPixels(w.main.PushButton5) > 0);
    QCOMPARE(ringPixels(w.main.PushButton4), 0);
    QVERIFY(Contrast(PushButton::FocusRingColor(), Qt::white) >= 3);
}

void TestDesktopConventions::listFramesAreWhole()
{
    // At each scale CTest runs it with: left, right and below the white inside each empty
    // list comes its frame, darker than the window.
    ApplyDesignPalette(*qApp);
    Windows w;
    const QImage window = w.batch->grab().toImage();
    for (ListView *list : {w.batch->ListView1, w.batch->ListView2}) {
        const QRect area(list->mapTo(w.batch, QPoint()) * window.devicePixelRatio(), list->size() * window.devicePixelRatio());
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1)}) {
            QPoint at = area.center() + QPoint(0, area.height() / 4);
            while (window.pixelColor(at) == QColor(Qt::white))
                at += step;
            QVERIFY2(window.pixelColor(at).lightness() < window.pixelColor(2, 2).lightness(), qPrintable(list->objectName()));
        }
    }
}

QTEST_MAIN(TestDesktopConventions)
#include "test_desktop_conventions.moc"
