// The main window offscreen: layout, load, the five buttons and the octet keys.
#include "conversion/failure.h"
#include "conversion/octets.h"
#include "main_window/form1.h"
#include "shell/error_report.h"
#include "shell/copy_as.h"
#include "shell/nat64_discovery.h"
#include "shell/qt_platform.h"
#include "tests/support/test_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace octavane;
using namespace octavane::testing;

namespace {

std::vector<Nat64Prefix> Prefixes(const QStringList &texts)
{
    std::vector<Nat64Prefix> prefixes;
    for (QString reason; const QString &text : texts)
        prefixes.push_back(*ParseNat64Prefix(text, reason));
    return prefixes;
}

struct Fixture : TestPlatform {
    SkinFramework skin;
    QList<QWidget *> batchShownFor;
    Form1 *form = nullptr;
    int draw = 1;

    Fixture()
    {
        platform.drawPercent = [this] { return draw; };
        form = new Form1(platform, skin, [this](QWidget *main) { batchShownFor.append(main); });
    }
    ~Fixture() { delete form; }

    void setOctets(const QStringList &texts)
    {
        for (int i = 0; i < 4; ++i)
            form->Text1[std::size_t(i)]->setText(texts[i]);
    }
    QStringList results() const
    {
        return {form->Text2->text(), form->Text3->text(), form->Text4->text(), form->Text5->text()};
    }
    void showAndFocus()
    {
        form->show();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
    }
};

const QString P = QStringLiteral("0000:0000:0000:0000:0000:0000:");

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void controlsSitAtTheirTwipPositions_data();
    void controlsSitAtTheirTwipPositions();
    void boxesAndCaptions();
    void tabOrderAndFirstFocus();
    void loadSetsCaptionAndMayOpenHomePage();
    void loadReportsFailingStepsAndGoesOn();
    void convert_data();
    void convert();
    void failingConversionReportsTwiceAndKeepsOldResults();
    void copyBeforeAndAfterConversion();
    void sampleFillsBoxesOnly();
    void batchButtonShowsBatchAndHides();
    void helpOpensShippedPage();
    void enterPressesStartConverting();
    void keyRules_data();
    void keyRules();
    void focusSelectsWholeText();
    void closingEndsProgram();
    void exoticOctetTexts_data();
    void exoticOctetTexts();
    void pasteAddress_data();
    void pasteAddress();
    void classAtopCopyAs_data();
    void classAtopCopyAs();
    void networkNat64InCopyAs_data();
    void networkNat64InCopyAs();
    void backgroundDiscoveryAsksAtMostOnceAMinute();
};

void TestForm1::controlsSitAtTheirTwipPositions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    auto row = [](const char *n, int l, int t, int w, int h) { QTest::newRow(n) << QString::fromLatin1(n) << QRect(l, t, w, h); };
    row("PushButton4", 120, 120, 7800, 405);
    row("PushButton5", 120, 620, 7800, 405);
    row("PushButton1", 120, 1125, 7800, 405);
    row("Frame1", 120, 1575, 7800, 915);
    row("Text1_1", 270, 420, 555, 285);
    row("Sepa1_0", 810, 420, 165, 285);
    row("Text1_2", 960, 420, 555, 285);
    row("Sepa1_1", 1500, 420, 165, 285);
    row("Text1_3", 1650, 420, 555, 285);
    row("Sepa1_2", 2190, 420, 165, 285);
    row("Text1_4", 2340, 420, 555, 285);
    row("Shape1", 240, 390, 2685, 345);
    row("PushButton2", 120, 2610, 7800, 405);
    row("Frame2", 120, 3060, 7800, 3855);
    row("Label1", 240, 360, 2415, 255);
    row("Text2", 240, 600, 7290, 375);
    row("Label2", 240, 1080, 2415, 255);
    row("Text3", 240, 1320, 7290, 375);
    row("Label3", 240, 1800, 3735, 255);
    row("Text4", 240, 2040, 7290, 375);
    row("Label4", 240, 2520, 3855, 255);
    row("Text5", 240, 2760, 7290, 375);
    row("PushButton3", 240, 3280, 7290, 405);
}

void TestForm1::controlsSitAtTheirTwipPositions()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    Fixture f;
    auto *control = f.form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

void TestForm1::boxesAndCaptions()
{
    Fixture f;
    QCOMPARE(f.form->size(), QSize(536, 468));
    for (TextBox *box : f.form->Text1) {
        QCOMPARE(box->text(), QStringLiteral("0"));
        QCOMPARE(box->maxLength(), 3);
        QVERIFY(!box->hasFrame());
        QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(box->font().pointSizeF(), 9.75);
        QVERIFY(!box->toolTip().isEmpty());
    }
    for (QLineEdit *sep : f.form->Sepa1) {
        QCOMPARE(sep->text(), QStringLiteral("."));
        QVERIFY(!sep->isEnabled());
        QCOMPARE(sep->font().family(), QStringLiteral("Times New Roman"));
    }
    for (TextBox *box : {f.form->Text2, f.form->Text3, f.form->Text4, f.form->Text5}) {
        QVERIFY(box->isReadOnly());
        QVERIFY(box->text().isEmpty());
        QCOMPARE(box->alignment(), Qt::AlignCenter);
    }
    QCOMPARE(f.form->Label3->Caption(), QStringLiteral("IPv6 && Dot Notation Full Address"));
    QCOMPARE(f.form->Label3->text(), QStringLiteral("IPv6 & Dot Notation Full Address"));
    QCOMPARE(f.form->Label4->text(), QStringLiteral("IPv6 & Dot Notation Shorthand Address"));
    QCOMPARE(f.form->Frame1->title(), QStringLiteral("IPv4 Address:"));
    QCOMPARE(f.form->PushButton1->text(), QStringLiteral("Convert Multiple Addresses At Once"));
    QCOMPARE(f.form->font().family(), QStringLiteral("Arial"));
    QVERIFY(f.form->font().bold());
    QCOMPARE(f.form->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!(f.form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.form->windowFlags() & Qt::WindowMinimizeButtonHint);
}

void TestForm1::tabOrderAndFirstFocus()
{
    Fixture f;
    f.showAndFocus();
    QCOMPARE(QApplication::focusWidget(), f.form->Text1[0]);
    const QList<QWidget *> expected{f.form->Text1[1], f.form->Text1[2], f.form->Text1[3], f.form->PushButton2,
                                    f.form->Text2, f.form->Text3, f.form->Text4, f.form->Text5,
                                    f.form->PushButton1, f.form->PushButton3, f.form->PushButton4,
                                    f.form->PushButton5, f.form->Text1[0]};
    // Fresh boxes hold one character, so a Tab release never moves the focus again.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestForm1::loadSetsCaptionAndMayOpenHomePage()
{
    Fixture f;
    f.draw = 7;
    f.form->Form_Load();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Octavane"));
    QCOMPARE(f.web.opened.size(), 1);
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(!f.form->hasMouseIcon());
    QCOMPARE(f.form->palette().color(QPalette::Window), QColor(Qt::white));
}

void TestForm1::loadReportsFailingStepsAndGoesOn()
{
    Fixture f;
    QFile cursor(f.dir.filePath("HAND-M.CUR"));
    QVERIFY(cursor.open(QIODevice::WriteOnly));
    cursor.write("not a cursor");
    cursor.close();
    f.settings.values[kShowAgainKey] = "letters";
    f.form->Form_Load();
    QCOMPARE(f.messages.texts(), (QStringList{ReportText("Invalid picture", locations::form1Load, 106),
                                              ReportText("Type mismatch", locations::form1Load, 110)}));
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Octavane"));
}

void TestForm1::convert_data()
{
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("results");
    QTest::newRow("initial 0.0.0.0") << QStringList{"0", "0", "0", "0"} << ""
        << QStringList{P + "0000:0000", "::0000:0000", P + "0.0.0.0", "::0.0.0.0"};
    QTest::newRow("192.168.0.1") << QStringList{"192", "168", "0", "1"} << ""
        << QStringList{P + "C0A8:0001", "::C0A8:0001", P + "192.168.0.1", "::192.168.0.1"};
    QTest::newRow("blank kept in dot forms") << QStringList{" 12", "0", "0", "1"} << ""
        << QStringList{P + "0C00:0001", "::0C00:0001", P + " 12.0.0.1", "::" + QStringLiteral(" 12.0.0.1")};
    QTest::newRow("2.5 gives five pieces") << QStringList{"2.5", "1", "1", "1"} << ""
        << QStringList{P + "0205:0101", "::0205:0101", P + "2.5.1.1.1", "::2.5.1.1.1"};
    QTest::newRow("empty box") << QStringList{"", "300", "0", "0"} << "Numbers must be entered."
        << QStringList{"old", "old", "old", "old"};
    QTest::newRow("nan") << QStringList{"nan", "1", "1", "1"} << "Numbers must be entered."
        << QStringList{"old", "old", "old", "old"};
    QTest::newRow("256") << QStringList{"1", "1", "1", "256"} << "Numbers must be 255 or less."
        << QStringList{"old", "old", "old", "old"};
    QTest::newRow("1e9") << QStringList{"1e9", "1", "1", "1"} << "Numbers must be 255 or less."
        << QStringList{"old", "old", "old", "old"};
}

void TestForm1::convert()
{
    QFETCH(QStringList, octets);
    QFETCH(QString, message);
    QFETCH(QStringList, results);
    Fixture f;
    for (TextBox *box : {f.form->Text2, f.form->Text3, f.form->Text4, f.form->Text5})
        box->setText("old");
    f.setOctets(octets);
    f.showAndFocus();
    f.form->Text1[1]->setFocus();
    f.form->PushButton2->click();
    QCOMPARE(f.results(), results);
    if (message.isEmpty()) {
        QVERIFY(f.messages.shown.isEmpty());
    } else {
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].text, message);
        QCOMPARE(f.messages.shown[0].title, QStringLiteral("Octavane"));
        QCOMPARE(f.messages.shown[0].icon, MessageIcon::None);
    }
    QCOMPARE(QApplication::focusWidget(), f.form->Text1[1]);
    QCOMPARE(f.form->Text1[0]->text(), octets[0]);
}

void TestForm1::failingConversionReportsTwiceAndKeepsOldResults()
{
    Fixture f;
    f.setOctets({"10", "0", "0", "1"});
    f.form->PushButton2->click();
    f.setOctets({"-1", "0", "0", "0"});
    f.form->PushButton2->click();
    QCOMPARE(f.messages.texts(), (QStringList{ReportText("Overflow", locations::form1Convert, 106),
                                              ReportText("Overflow", locations::form1Convert, 112)}));
    QCOMPARE(f.results(), (QStringList{P + "0A00:0001", "::0A00:0001", P + "-1.0.0.0", "::-1.0.0.0"}));
}

void TestForm1::copyBeforeAndAfterConversion()
{
    Fixture f;
    QApplication::clipboard()->setText("something else");
    f.form->PushButton3->click();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("IPv4 Address: 0.0.0.0\r\nIPv6 Full Address: \r\nIPv6 Shorthand Address: \r\n"
                            "IPv6 && Dot Notation Full Address: \r\nIPv6 && Dot Notation Shorthand Address: "));
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text,
             QStringLiteral("Results have been copied to the clipboard.\r\rClick a text area where you "
                            "normally type and press Ctrl+V to paste the clipboard."));
    QCOMPARE(f.messages.shown[0].icon, MessageIcon::None);

    f.setOctets({"192", "168", "0", "1"});
    f.form->PushButton2->click();
    f.form->PushButton3->click();
    QCOMPARE(QApplication::clipboard()->text(),
             QStringLiteral("IPv4 Address: 192.168.0.1\r\n"
                            "IPv6 Full Address: 0000:0000:0000:0000:0000:0000:C0A8:0001\r\n"
                            "IPv6 Shorthand Address: ::C0A8:0001\r\n"
                            "IPv6 && Dot Notation Full Address: 0000:0000:0000:0000:0000:0000:192.168.0.1\r\n"
                            "IPv6 && Dot Notation Shorthand Address: ::192.168.0.1"));
    // An edited box after the conversion: new address beside the old results.
    f.form->Text1[3]->setText("x");
    f.form->PushButton3->click();
    QVERIFY(QApplication::clipboard()->text().startsWith("IPv4 Address: 192.168.0.x\r\nIPv6 Full Address: 0000:0000:0000:0000:0000:0000:C0A8:0001"));
}

void TestForm1::sampleFillsBoxesOnly()
{
    Fixture f;
    f.form->Text2->setText("kept");
    f.form->PushButton5->click();
    QCOMPARE(f.form->Text1[0]->text() + "." + f.form->Text1[1]->text() + "." + f.form->Text1[2]->text()
                 + "." + f.form->Text1[3]->text(),
             QStringLiteral("172.16.254.1"));
    QCOMPARE(f.form->Text2->text(), QStringLiteral("kept"));
    f.form->PushButton2->click();
    QCOMPARE(f.results(), (QStringList{P + "AC10:FE01", "::AC10:FE01", P + "172.16.254.1", "::172.16.254.1"}));
}

void TestForm1::batchButtonShowsBatchAndHides()
{
    Fixture f;
    f.showAndFocus();
    f.form->PushButton1->click();
    QCOMPARE(f.batchShownFor, QList<QWidget *>{f.form});
    QVERIFY(f.form->isHidden());
}

void TestForm1::helpOpensShippedPage()
{
    Fixture f;
    f.form->PushButton4->click();
    QCOMPARE(f.web.opened.size(), 1);
    QVERIFY(f.web.opened[0].isLocalFile());
    QVERIFY(f.web.opened[0].path().endsWith("/help/index.html"));
}

void TestForm1::enterPressesStartConverting()
{
    Fixture f;
    f.showAndFocus();
    QTest::keyClick(f.form->Text1[0], Qt::Key_Return);
    QCOMPARE(f.form->Text2->text(), P + "0000:0000");
}

void TestForm1::keyRules_data()
{
    QTest::addColumn<int>("box");              // box with the focus when the key is released
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");     // name of the control with the focus afterwards
    const QStringList ones{"1", "1", "1", "1"};
    QTest::newRow("right in box 1") << 1 << ones << int(Qt::Key_Right) << "Text1_2";
    QTest::newRow("right in box 4 stays") << 4 << ones << int(Qt::Key_Right) << "Text1_4";
    QTest::newRow("left in box 2") << 2 << ones << int(Qt::Key_Left) << "Text1_1";
    QTest::newRow("left in box 1 stays") << 1 << ones << int(Qt::Key_Left) << "Text1_1";
    QTest::newRow("three characters move on") << 2 << QStringList{"1", "123", "1", "1"} << int(Qt::Key_3) << "Text1_3";
    QTest::newRow("left in a full box 2: last move wins") << 2 << QStringList{"1", "123", "1", "1"} << int(Qt::Key_Left) << "Text1_3";
    QTest::newRow("any key in full box 4 goes to Start") << 4 << QStringList{"1", "1", "1", "255"} << int(Qt::Key_Shift) << "PushButton2";
    QTest::newRow("two characters stay") << 3 << QStringList{"1", "1", "12", "1"} << int(Qt::Key_2) << "Text1_3";
    QTest::newRow("letters count too") << 1 << QStringList{"abc", "1", "1", "1"} << int(Qt::Key_C) << "Text1_2";
}

void TestForm1::keyRules()
{
    QFETCH(int, box);
    QFETCH(QStringList, octets);
    QFETCH(int, key);
    QFETCH(QString, expected);
    Fixture f;
    f.setOctets(octets);
    f.showAndFocus();
    f.form->Text1[std::size_t(box - 1)]->setFocus();
    QTest::keyRelease(f.form->Text1[std::size_t(box - 1)], Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), expected);
}

void TestForm1::focusSelectsWholeText()
{
    Fixture f;
    f.setOctets({"1", "192", "1", "1"});
    f.showAndFocus();
    // Tab into a full box: the Tab release there moves on again (box 2 -> box 3).
    // (the release goes to the widget that has the focus by then, as on a real keyboard)
    QTest::keyPress(f.form->Text1[0], Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.form->Text1[2]);
    QCOMPARE(f.form->Text1[2]->selectedText(), QStringLiteral("1"));
    // Typing three digits runs through the boxes by itself.
    f.form->Text1[0]->setFocus();
    QTest::keyClicks(f.form->Text1[0], "10");
    QCOMPARE(QApplication::focusWidget(), f.form->Text1[0]);
    QTest::keyClick(f.form->Text1[0], Qt::Key_0);
    QCOMPARE(QApplication::focusWidget(), f.form->Text1[1]);
    QCOMPARE(f.form->Text1[1]->selectedText(), QStringLiteral("192"));
    QTest::keyClicks(f.form->Text1[1], "168");
    QTest::keyClicks(f.form->Text1[2], "254");
    QTest::keyClicks(f.form->Text1[3], "254");
    QCOMPARE(QApplication::focusWidget(), f.form->PushButton2);
    QCOMPARE(f.form->Text1[0]->text() + f.form->Text1[1]->text() + f.form->Text1[2]->text() + f.form->Text1[3]->text(),
             QStringLiteral("100168254254"));
    // A mouse click selects the whole text too.
    QTest::mouseClick(f.form->Text1[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    QCOMPARE(f.form->Text1[1]->selectedText(), QStringLiteral("168"));
}

void TestForm1::closingEndsProgram()
{
    Fixture f;
    f.showAndFocus();
    QSignalSpy ends(f.form, &Form1::programEnds);
    f.form->close();
    QCOMPARE(ends.count(), 1);
}

void TestForm1::exoticOctetTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("outcome"); // a message, or the shorthand form of text.0.0.1
    const QString entered = QStringLiteral("Numbers must be entered.");
    const QString range = QStringLiteral("Numbers must be 255 or less.");
    QTest::newRow("nan") << "nan" << entered;
    QTest::newRow("inf") << "inf" << entered;
    QTest::newRow("1e9") << "1e9" << range;
    QTest::newRow("1e2") << "1e2" << "::6400:0001";
    QTest::newRow("+.5 leaves a lone sign piece") << "+.5" << "reports";
    QTest::newRow("-.5 leaves a lone sign piece") << "-.5" << "reports";
    QTest::newRow("0x1") << "0x1" << entered;
    QTest::newRow("1,5") << "1,5" << entered;
    QTest::newRow("tab") << "\t1" << entered;
    QTest::newRow("control character") << QString(QChar(7)) + "1" << entered;
    QTest::newRow("NUL") << QString(QChar(0)) << entered;
    QTest::newRow("arabic digits") << QStringLiteral("\u0661\u0662") << entered;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11") << entered;
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << entered;
    QTest::newRow("right-to-left mark") << QStringLiteral("\u200F1") << entered;
    QTest::newRow("dots") << "..." << entered;
    QTest::newRow("1.5 gives five pieces") << "1.5" << "::0105:0001";
    QTest::newRow("-1 overflows") << "-1" << "reports";
    QTest::newRow("-0 is zero") << "-0" << "::0000:0001";
}

void TestForm1::exoticOctetTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, outcome);
    Fixture f;
    f.setOctets({text, "0", "0", "1"});
    f.form->PushButton2->click();
    if (outcome == "reports") {
        QCOMPARE(f.messages.shown.size(), 2);
        QCOMPARE(f.form->Text4->text(), P + text + ".0.0.1");
    } else if (outcome.startsWith("::")) {
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.form->Text3->text(), outcome);
        QCOMPARE(f.form->Text5->text(), "::" + text + ".0.0.1");
    } else {
        QCOMPARE(f.messages.texts(), QStringList{outcome});
        QVERIFY(f.form->Text2->text().isEmpty());
    }
    QCOMPARE(f.form->Text1[0]->text(), text);
}

// Runs `inside` on the context menu that `control` opens, then closes it.
static void WithContextMenu(QWidget *control, const std::function<void(QMenu &)> &inside)
{
    QTimer::singleShot(50, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            inside(*menu);
            if (menu->isVisible())
                menu->close();
        }
    });
    emit control->customContextMenuRequested(QPoint(2, 2));
}

void TestForm1::pasteAddress_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("octets"); // the four boxes afterwards, joined by dots
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("said"); // the note beside the boxes, or the message
    const QString arrow = QStringLiteral(" \u2192 ");
    QTest::newRow("IPv4 line") << "Ctrl+V" << 2 << "192.0.2.33\n" << "192.0.2.33" << "Text1_4" << "";
    QTest::newRow("NAT64, three digits in box 4 move on") << "Ctrl+V" << 1 << "64:ff9b::c000:285" << "192.0.2.133"
                                                          << "PushButton2" << "NAT64 64:ff9b::/96" + arrow + "192.0.2.133";
    QTest::newRow("the stored NAT64 prefix") << "Ctrl+V" << 1 << "2001:db8:64::a00:1" << "10.0.0.1" << "Text1_4"
                                             << "NAT64 2001:db8:64::/96" + arrow + "10.0.0.1";
    QTest::newRow("mapped, Shift+Insert") << "Shift+Insert" << 3 << " ::ffff:10.1.2.3 " << "10.1.2.3" << "Text1_4"
                                          << "IPv4-mapped" + arrow + "10.1.2.3";
    QTest::newRow("a prefix of the network's DNS64") << "Ctrl+V" << 1 << "2001:db8:122:344:c0:2:2100:0" << "192.0.2.33"
                                                     << "Text1_4" << "NAT64 2001:db8:122:344::/64" + arrow + "192.0.2.33";
    QTest::newRow("Teredo, from the menu") << "menu" << 4 << "2001:0:4136:e378:8000:63bf:3fff:fdd2" << "192.0.2.45"
                                           << "Text1_4" << "Teredo, server 65.54.227.120 port 40000" + arrow + "192.0.2.45";
    QTest::newRow("no IPv4 inside: nothing changes, the reason in a message") << "Ctrl+V" << 1 << "2001:db8::1" << "0.0.0.0"
        << "Text1_1" << "No IPv4 address inside '2001:db8::1': it is a documentation address.";
    QTest::newRow("neither IPv4 nor IPv6: cut to three") << "Ctrl+V" << 1 << "2001:db8::zz" << "200.0.0.0" << "Text1_2" << "";
    QTest::newRow("a network: cut to three") << "Shift+Insert" << 2 << "192.0.2.0/24" << "0.192.0.0" << "Text1_3" << "";
    QTest::newRow("a number from the menu") << "menu" << 3 << "12" << "0.0.12.0" << "Text1_3" << "";
}

void TestForm1::pasteAddress()
{
    QFETCH(QString, how);
    QFETCH(int, box);
    QFETCH(QString, clipboard);
    QFETCH(QString, octets);
    QFETCH(QString, focus);
    QFETCH(QString, said);
    Fixture f;
    f.settings.values[kNat64PrefixKey] = "2001:db8:64::/96";
    f.nat64.found = Prefixes({"2001:db8:122:344::/64"});
    f.form->Text2->setText("kept");
    f.showAndFocus();
    TextBox *target = f.form->Text1[std::size_t(box - 1)];
    target->setFocus();
    target->selectAll(); // as the focus does
    QApplication::clipboard()->setText(clipboard);
    if (how == "menu") {
        WithContextMenu(target, [](QMenu &menu) {
            for (QAction *action : menu.actions())
                if (action->text().startsWith("&Paste"))
                    menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
    } else {
        const Qt::Key key = how == "Ctrl+V" ? Qt::Key_V : Qt::Key_Insert;
        const Qt::KeyboardModifier modifier = how == "Ctrl+V" ? Qt::ControlModifier : Qt::ShiftModifier;
        QTest::keyPress(target, key, modifier);
        QTest::keyRelease(QApplication::focusWidget(), key, modifier); // where the focus is by then
    }
    const auto &boxes = f.form->Text1;
    QCOMPARE(JoinOctets(boxes[0]->text(), boxes[1]->text(), boxes[2]->text(), boxes[3]->text()), octets);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f.form->Text2->text(), QStringLiteral("kept")); // nothing converted
    const auto *note = f.form->findChild<QLabel *>("PasteNote");
    QCOMPARE(f.messages.texts().join(QString()) + (note && note->isVisible() ? note->text() : QString()), said);
}

void TestForm1::classAtopCopyAs_data()
{
    QTest::addColumn<QStringList>("octets");
    QTest::addColumn<QString>("first"); // the first line of "Copy as", all greyed here
    QTest::newRow("private") << QStringList{"192", "168", "0", "1"} << "Class\tprivate (RFC 1918)";
    QTest::newRow("broadcast") << QStringList{"255", "255", "255", "255"} << "Class\tbroadcast (RFC 919)";
    QTest::newRow("global") << QStringList{"8", "8", "8", "8"} << "Class\tglobal";
    QTest::newRow("no address, no class") << QStringList{"300", "1", "1", "1"} << "IPv4-mapped";
}

void TestForm1::classAtopCopyAs()
{
    QFETCH(QStringList, octets);
    QFETCH(QString, first);
    Fixture f;
    f.setOctets(octets);
    f.showAndFocus();
    QString text;
    WithContextMenu(f.form->Frame1, [&](QMenu &menu) {
        const QAction *line = menu.actions().first()->menu()->actions().first();
        text = line->text().section('\t', 0, int(first.count('\t'))) + (line->isEnabled() ? " (enabled)" : "");
    });
    QCOMPARE(text, first);
}

void TestForm1::networkNat64InCopyAs_data()
{
    QTest::addColumn<QStringList>("network");
    QTest::addColumn<QStringList>("entries"); // the NAT64 entries of "Copy as", in order
    QTest::newRow("no DNS64: the stored prefix's entry alone") << QStringList{} << QStringList{"NAT64 (64:ff9b::/96)\t64:ff9b::192.168.0.1"};
    QTest::newRow("two prefixes, in the order found") << QStringList{"2001:db8:64::/96", "2001:db8:100::/40"}
        << QStringList{"NAT64 (64:ff9b::/96)\t64:ff9b::192.168.0.1", "NAT64 (2001:db8:64::/96, this network)\t2001:db8:64::192.168.0.1",
                       "NAT64 (2001:db8:100::/40, this network)\t2001:db8:1c0:a800:1::"};
}

void TestForm1::networkNat64InCopyAs()
{
    QFETCH(QStringList, network);
    Fixture f;
    f.nat64.found = Prefixes(network);
    f.setOctets({"192", "168", "0", "1"});
    f.showAndFocus();
    QStringList entries;
    WithContextMenu(f.form->Frame1, [&](QMenu &menu) {
        for (const QAction *action : menu.actions().first()->menu()->actions())
            if (action->text().startsWith("NAT64 (") && action->isEnabled())
                entries << action->text();
    });
    QTEST(entries, "entries");
    QCOMPARE(f.nat64.refreshes, 1); // the menu asks again, and shows what is known now
}

void TestForm1::backgroundDiscoveryAsksAtMostOnceAMinute()
{
    std::atomic<int> asks = 0;
    qint64 now = 0;
    BackgroundNat64Discovery discovery([&asks] { // the second time no resolver answers: what was known stays
        return ++asks == 1 ? std::optional(Prefixes({"2001:db8:64::/96"})) : std::nullopt;
    }, [&now] { return now; });
    discovery.refresh();
    QTRY_COMPARE(discovery.prefixes().size(), std::size_t(1));
    for (now = 59999; now <= 60000; ++now)
        discovery.refresh();
    QTRY_COMPARE(asks.load(), 2);
    QCOMPARE(discovery.prefixes().front().text(), "2001:db8:64::/96");
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
