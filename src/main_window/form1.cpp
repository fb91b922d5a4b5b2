// The main window's controls, placed in twips (1440 to the inch).
#include "form1.h"

#include "conversion/forms.h"
#include "main_window/octet_paste.h"
#include "shell/desktop.h"

#include <QCloseEvent>

namespace octavane {
namespace {

PushButton *button(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *b = new PushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    return b;
}

Frame *frame(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *f = new Frame(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(rect);
    f->setFlat(false);
    return f;
}

Label *label(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *l = new Label(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(rect);
    return l;
}

TextBox *resultBox(QWidget *parent, const char *name, const Label *label, QRect rect)
{
    auto *t = new TextBox(parent);
    t->setAccessibleName(label->text());
    t->setAccessibleDescription(QStringLiteral("Result: ") + label->text());
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(rect);
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignCenter);
    return t;
}

const char *const kOrdinals[] = {"first", "second", "third", "fourth"};

} // namespace

Form1::Form1(const Platform &platform, SkinFramework &skin, ShowBatchWindow showBatch,
             QWidget *parent)
    : Form(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                       | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      platform_(platform), skin_(skin), showBatch_(std::move(showBatch))
{
    setObjectName(QStringLiteral("Form1"));
    setFont(DesignFont(QStringLiteral("Arial"), 9));
    setFixedSize(Twips(8040), Twips(7020));
    SetBackColor(this, Qt::white);
    buildControls();
    connectHandlers();
}

void Form1::buildControls()
{
    PushButton4 = button(this, "PushButton4", QStringLiteral("Help"), TwipsRect(120, 120, 7800, 405));
    PushButton5 = button(this, "PushButton5", QStringLiteral("Load Sample/Example IP"), TwipsRect(120, 620, 7800, 405));
    PushButton1 = button(this, "PushButton1", QStringLiteral("Convert Multiple Addresses At Once"), TwipsRect(120, 1125, 7800, 405));
    Frame1 = frame(this, "Frame1", QStringLiteral("IPv4 Address:"), TwipsRect(120, 1575, 7800, 915));

    Shape1 = new QFrame(Frame1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(TwipsRect(240, 390, 2685, 345));
    MarkDecorative(Shape1);

    const int octetLeft[4] = {270, 960, 1650, 2340};
    for (int i = 0; i < 4; ++i) {
        auto *box = new TextBox(Frame1);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i + 1));
        box->setGeometry(TwipsRect(octetLeft[i], 420, 555, 285));
        box->setFrame(false);
        box->setAlignment(Qt::AlignCenter);
        box->setMaxLength(3);
        box->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 9.75));
        box->setText(QStringLiteral("0"));
        box->setToolTip(QStringLiteral("Octet %1 of the IPv4 address (0 to 255)").arg(i + 1));
        box->setAccessibleName(QStringLiteral("IPv4 address, %1 number").arg(kOrdinals[i]));
        box->setAccessibleDescription(box->toolTip());
        Text1[std::size_t(i)] = box;
    }
    const int sepaLeft[3] = {810, 1500, 2190};
    for (int i = 0; i < 3; ++i) {
        auto *sep = new QLineEdit(QStringLiteral("."), Frame1);
        sep->setObjectName(QStringLiteral("Sepa1_%1").arg(i));
        sep->setGeometry(TwipsRect(sepaLeft[i], 420, 165, 285));
        sep->setFrame(false);
        sep->setAlignment(Qt::AlignCenter);
        sep->setEnabled(false);
        sep->setFocusPolicy(Qt::NoFocus);
        sep->unsetCursor(); // the window's pointer, not a text cursor: nothing is typed here
        MarkDecorative(sep);
        sep->setFont(DesignFont(QStringLiteral("Times New Roman"), 11.25));
        QPalette p = sep->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        sep->setPalette(p);
        Sepa1[std::size_t(i)] = sep;
    }

    PushButton2 = button(this, "PushButton2", QStringLiteral("Start Converting"), TwipsRect(120, 2610, 7800, 405));
    Frame2 = frame(this, "Frame2", QStringLiteral("Results"), TwipsRect(120, 3060, 7800, 3855));
    // A label's stored caption doubles "&", which it shows once.
    const auto caption = [](AddressForm form) { return QString(Info(form).label).replace(u'&', QStringLiteral("&&")); };
    Label1 = label(Frame2, "Label1", caption(AddressForm::Full), TwipsRect(240, 360, 2415, 255));
    Text2 = resultBox(Frame2, "Text2", Label1, TwipsRect(240, 600, 7290, 375));
    Label2 = label(Frame2, "Label2", caption(AddressForm::Shorthand), TwipsRect(240, 1080, 2415, 255));
    Text3 = resultBox(Frame2, "Text3", Label2, TwipsRect(240, 1320, 7290, 375));
    Label3 = label(Frame2, "Label3", caption(AddressForm::DotFull), TwipsRect(240, 1800, 3735, 255));
    Text4 = resultBox(Frame2, "Text4", Label3, TwipsRect(240, 2040, 7290, 375));
    Label4 = label(Frame2, "Label4", caption(AddressForm::DotShorthand), TwipsRect(240, 2520, 3855, 255));
    Text5 = resultBox(Frame2, "Text5", Label4, TwipsRect(240, 2760, 7290, 375));
    PushButton3 = button(Frame2, "PushButton3", QStringLiteral("Copy Results To Clipboard"), TwipsRect(240, 3280, 7290, 405));

    // Frames and labels show the window's white until a skin colours them.

    // Tab order: the octet boxes, Start Converting, the results, then the other buttons.
    const QList<QWidget *> order{Text1[0], Text1[1], Text1[2], Text1[3], PushButton2, Text2, Text3,
                                 Text4, Text5, PushButton1, PushButton3, PushButton4, PushButton5};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
    Text1[0]->setFocus();
}

void Form1::connectHandlers()
{
    connect(PushButton1, &PushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &PushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &PushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &PushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton5, &PushButton::clicked, this, &Form1::PushButton5_Click);
    for (PushButton *b : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton5})
        connect(b, &PushButton::pointerMoved, this, &Form::pointerOverButton);
    for (QWidget *control : std::initializer_list<QWidget *>{Frame1, Text1[0], Text1[1], Text1[2], Text1[3],
                                                             Text2, Text3, Text4, Text5}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint &at) { showCopyAsMenu(control, at); });
    }
    trackAsBackground(Frame1);
    trackAsBackground(Frame2);
    for (int i = 0; i < 4; ++i) {
        TextBox *box = Text1[std::size_t(i)];
        connect(box, &TextBox::gotFocus, this, [this, i] { Text1_GotFocus(i + 1); });
        connect(box, &TextBox::keyUp, this, [this, i](int keyCode, int) { Text1_KeyUp(i + 1, keyCode); });
        // Enter in an octet box presses "Start Converting".
        connect(box, &QLineEdit::returnPressed, PushButton2, &QPushButton::click);
    }
    paste_ = new OctetPaste(Text1, platform_, this); // an address pasted fills the four boxes
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit programEnds();
}

} // namespace octavane
