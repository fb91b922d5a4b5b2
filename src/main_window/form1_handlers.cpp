// The main window's load and command handlers, each a list of numbered steps.
#include "form1.h"

#include "conversion/mapip.h"
#include "conversion/octets.h"
#include "main_window/octet_paste.h"
#include "shell/copy_as.h"
#include "shell/error_report.h"

#include <QMenu>
#include <QTimer>

#include <memory>

namespace octavane {

void Form1::Form_Load()
{
    Steps s(*platform_.messages, locations::form1Load);
    s.run(100, [&] { ApplySkin(*this, skin_, platform_.appDir); });
    s.run(102, [&] { CenterForm(*this); });
    if (s.test(104, [&] { return HandCursorExists(platform_.appDir); }))
        s.run(106, [&] { LoadHandCursor(*this, platform_.appDir); });
    s.run(108, [&] { MaybeOpenHomePage(*platform_.web, platform_.drawPercent); });
    s.run(110, [&] {
        if (!splash_)
            splash_ = new Splash(*platform_.settings, platform_.appDir, platform_.noticeMilliseconds, this);
        splash_->SplashShow();
    });
    s.run(128, [&] {
        setWindowTitle(kAppTitle);
        setWindowIcon(AppIcon());
    });
}

// "Convert Multiple Addresses At Once"
void Form1::PushButton1_Click()
{
    Steps s(*platform_.messages, locations::form1Batch);
    s.run(100, [&] { showBatch_(this); });
    s.run(102, [&] { hide(); });
}

// "Start Converting"
void Form1::PushButton2_Click()
{
    Steps s(*platform_.messages, locations::form1Convert);
    OctetCheck check;
    s.run(100, [&] { check = CheckOctets(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text()); });
    if (!check.ok && !check.message.isEmpty()) {
        const int line = check.message == kNumbersMustBeEntered ? 122 : 120;
        s.run(line, [&] { platform_.messages->showMessage(check.message, kAppTitle, MessageIcon::None); });
        return;
    }
    QString dotted;
    s.run(104, [&] { dotted = JoinOctets(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text()); });
    s.run(106, [&] { Text2->setText(IPv6Full(dotted)); });
    s.run(112, [&] { Text3->setText(IPv6Shorthand(dotted)); });
    s.run(114, [&] { Text4->setText(DotNotationFull(dotted)); });
    s.run(116, [&] { Text5->setText(DotNotationShorthand(dotted)); });
}

// "Copy Results To Clipboard"
void Form1::PushButton3_Click()
{
    Steps s(*platform_.messages, locations::form1Copy);
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    s.run(106, [&] {
        text = Frame1->title() + u' '
               + JoinOctets(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text());
    });
    s.run(108, [&] { text += crlf + Label1->Caption() + QStringLiteral(": ") + Text2->text(); });
    s.run(110, [&] { text += crlf + Label2->Caption() + QStringLiteral(": ") + Text3->text(); });
    s.run(112, [&] { text += crlf + Label3->Caption() + QStringLiteral(": ") + Text4->text(); });
    s.run(114, [&] { text += crlf + Label4->Caption() + QStringLiteral(": ") + Text5->text(); });
    s.run(116, [&] { platform_.clipboard->clear(); });
    s.run(118, [&] { platform_.clipboard->setText(text); });
    s.run(120, [&] {
        platform_.messages->showMessage(
            QStringLiteral("Results have been copied to the clipboard.\r\r"
                           "Click a text area where you normally type and press Ctrl+V to paste the clipboard."),
            kAppTitle, MessageIcon::None);
    });
}

// "Help"
void Form1::PushButton4_Click()
{
    Steps s(*platform_.messages, locations::form1Help);
    s.run(100, [&] { OpenHelpPage(platform_); });
}

// "Load Sample/Example IP"
void Form1::PushButton5_Click()
{
    Steps s(*platform_.messages, locations::form1Sample);
    s.run(100, [&] { Text1[0]->setText(QStringLiteral("172")); });
    s.run(102, [&] { Text1[1]->setText(QStringLiteral("16")); });
    s.run(104, [&] { Text1[2]->setText(QStringLiteral("254")); });
    s.run(106, [&] { Text1[3]->setText(QStringLiteral("1")); });
}

void Form1::Text1_GotFocus(int index)
{
    TextBox *box = Text1[std::size_t(index - 1)];
    box->selectAll();
    // A mouse click places the caret after the focus arrives; select again after it.
    QTimer::singleShot(0, box, [box] {
        if (box->hasFocus())
            box->selectAll();
    });
}

void Form1::Text1_KeyUp(int index, int keyCode)
{
    constexpr int kLeft = 37, kRight = 39;
    if (keyCode == kRight && index <= 3)
        Text1[std::size_t(index)]->setFocus(Qt::TabFocusReason);
    if (keyCode == kLeft && index >= 2)
        Text1[std::size_t(index - 2)]->setFocus(Qt::BacktabFocusReason);
    if (Text1[std::size_t(index - 1)]->characterCount() == 3) {
        if (index <= 3)
            Text1[std::size_t(index)]->setFocus(Qt::TabFocusReason);
        else
            PushButton2->SetFocus();
    }
}

void Form1::showCopyAsMenu(QWidget *control, const QPoint &at)
{
    auto *box = qobject_cast<QLineEdit *>(control);
    std::unique_ptr<QMenu> menu(box ? box->createStandardContextMenu() : new QMenu(this));
    if (box) {
        paste_->routeMenu(*menu, box);
        menu->addSeparator();
    }
    const QString address = JoinOctets(Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text());
    AddClassLine(*AddCopyAsMenu(*menu, {address}, platform_), address);
    menu->exec(control->mapToGlobal(at));
}

} // namespace octavane
