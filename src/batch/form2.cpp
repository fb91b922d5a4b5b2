// The batch window's controls, placed in twips (1440 to the inch), and its lifetime.
#include "form2.h"

#include <QHeaderView>
#include <QCloseEvent>

namespace octavane {
namespace {

PushButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, bool full = false)
{
    auto *b = new PushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(TwipsRect(left, top, full ? 7800 : 3840, 405));
    QPalette p = b->palette();
    p.setColor(QPalette::Button, Qt::white);
    b->setPalette(p);
    return b;
}

ListView *list(QWidget *parent, const char *name, int top, const QString &accessibleName,
               const QString &description)
{
    auto *l = new ListView(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAccessibleName(accessibleName);
    l->setAccessibleDescription(description);
    l->setGeometry(TwipsRect(120, top, 7800, 1815));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

Form2::Form2(const Platform &platform, QWidget *mainWindow, SpreadsheetFactory *spreadsheet, QWidget *parent)
    : Form(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowCloseButtonHint),
      CommonDialog1(*platform.files), platform_(platform), mainWindow_(mainWindow),
      spreadsheet_(spreadsheet)
{
    setObjectName(QStringLiteral("Form2"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    f.setBold(true);
    setFont(f);
    setMinimumSize(defaultSize());
    resize(defaultSize());
    buildControls();
    recordLayout();
    connectHandlers();
}

void Form2::buildControls()
{
    PushButton5 = button(this, "PushButton5", QStringLiteral("< Back"), 120, 120, true);
    ListView1 = list(this, "ListView1", 620, QStringLiteral("IPv4(s)"),
                     QStringLiteral("The addresses to convert, one per row"));
    PushButton1 = button(this, "PushButton1", QStringLiteral("Add One IPv4"), 120, 2520);
    PushButton6 = button(this, "PushButton6", QStringLiteral("Clear List"), 4080, 2520);
    PushButton4 = button(this, "PushButton4", QStringLiteral("Load IPv4s From Text File"), 120, 3030);
    PushButton9 = button(this, "PushButton9", QStringLiteral("<- What is this feature?"), 4080, 3030);
    PushButton11 = button(this, "PushButton11", QStringLiteral("Load Sample/Example IPs"), 120, 3540);
    PushButton10 = button(this, "PushButton10", QStringLiteral("Help"), 4080, 3540);
    PushButton2 = button(this, "PushButton2", QStringLiteral("Start Converting"), 120, 4050, true);
    ListView2 = list(this, "ListView2", 4545, QStringLiteral("Results"),
                     QStringLiteral("Each address in the four IPv6 forms; ticked rows are exported"));
    ListView2->setCheckboxes(true);
    PushButton3 = button(this, "PushButton3", QStringLiteral("Save Results As Text File"), 120, 6450);
    PushButton13 = button(this, "PushButton13", QStringLiteral("Save Results As Excel File"), 4080, 6450);
    PushButton8 = button(this, "PushButton8", QStringLiteral("Copy Results To Clipboard"), 120, 6960);
    PushButton7 = button(this, "PushButton7", QStringLiteral("Clear List"), 4080, 6960);
    PushButton6->setAccessibleDescription(QStringLiteral("Removes every address from the list of addresses to convert"));
    PushButton7->setAccessibleDescription(QStringLiteral("Removes every row from the list of results"));
    // The window's title stays the program's name; screen readers tell the two apart.
    setAccessibleName(QStringLiteral("Octavane: Convert Multiple Addresses"));

    const QList<QWidget *> order{ListView1, ListView2, PushButton1, PushButton4, PushButton6,
                                 PushButton2, PushButton3, PushButton13, PushButton5, PushButton7,
                                 PushButton8, PushButton9, PushButton10, PushButton11};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Form2::connectHandlers()
{
    const std::pair<PushButton *, void (Form2::*)()> handlers[] = {
        {PushButton1, &Form2::PushButton1_Click},   {PushButton2, &Form2::PushButton2_Click},
        {PushButton3, &Form2::PushButton3_Click},   {PushButton4, &Form2::PushButton4_Click},
        {PushButton5, &Form2::PushButton5_Click},   {PushButton6, &Form2::PushButton6_Click},
        {PushButton7, &Form2::PushButton7_Click},   {PushButton8, &Form2::PushButton8_Click},
        {PushButton9, &Form2::PushButton9_Click},   {PushButton10, &Form2::PushButton10_Click},
        {PushButton11, &Form2::PushButton11_Click}, {PushButton13, &Form2::PushButton13_Click}};
    for (const auto &[b, handler] : handlers) {
        connect(b, &PushButton::clicked, this, handler);
        connect(b, &PushButton::pointerMoved, this, &Form::pointerOverButton);
    }
    for (ListView *l : {ListView1, ListView2}) {
        connect(l, &ListView::pointerMoved, this, &Form::pointerOverBackground);
        trackAsBackground(l->horizontalHeader()->viewport());
        connect(l, &ListView::keyDown, this, [this, l](int keyCode, int shift) { ListView_KeyDown(*l, keyCode, shift); });
        l->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    connect(ListView1, &QWidget::customContextMenuRequested, this, &Form2::showInputMenu);
    connect(ListView2, &QWidget::customContextMenuRequested, this, &Form2::showResultMenu);
    setAcceptDrops(true);
}

Form2::Busy::~Busy()
{
    if (--form_.busy_ == 0 && form_.unloadPending_)
        form_.deleteLater();
}

void Form2::unload()
{
    if (unloadPending_)
        return;
    unloadPending_ = true;
    rememberSize();
    hide();
    if (mainWindow_)
        mainWindow_->show();
    if (busy_ == 0)
        deleteLater();
}

void Form2::closeEvent(QCloseEvent *event)
{
    // The close box unloads the window; it never cancels. The window is deleted by
    // unload(), so the event itself only hides it.
    event->accept();
    unload();
}

Form2 *ShowBatchWindow(const Platform &platform, QWidget *mainWindow, SpreadsheetFactory *spreadsheet)
{
    auto *form = new Form2(platform, mainWindow, spreadsheet);
    form->Form_Load();
    form->show();
    return form;
}

} // namespace octavane
