// The batch window grows: at its default size every control sits where its twips put
// it; made larger, the two lists share the extra height and take the extra width, the
// buttons keep their rows and stretch with the width, and the result list's columns
// widen until an address and its forms are no longer cut. The size is kept in the
// settings for the next visit, never larger than the screen.
#include "form2.h"

#include "conversion/mapip.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>

namespace octavane {
namespace {

const QString kSizeKey = QStringLiteral("BatchWindowSize"); // "WIDTHxHEIGHT", " maximized" after it

// The widest text each column of the result list holds, or its header.
QList<int> ColumnNeeds(const ListView &list)
{
    const QString dotted = QStringLiteral("221.221.221.221"); // DD: the widest hex digits
    const QString samples[] = {dotted, IPv6Full(dotted), IPv6Shorthand(dotted), DotNotationFull(dotted),
                               DotNotationShorthand(dotted)};
    const QFontMetrics cells = list.fontMetrics(), headers = list.horizontalHeader()->fontMetrics();
    const int margin = Twips(240);
    QList<int> needs;
    for (int c = 0; c < int(list.columnCount()) && c < 5; ++c)
        needs.append(std::max(cells.horizontalAdvance(samples[c]), headers.horizontalAdvance(list.columnText(c + 1))) + margin);
    if (!needs.isEmpty()) // the tick box before the text
        needs[0] += list.style()->pixelMetric(QStyle::PM_IndicatorWidth) + margin;
    return needs;
}

} // namespace

QSize Form2::defaultSize() { return QSize(Twips(8040), Twips(7470)); }

void Form2::recordLayout()
{
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<PushButton *>(control) || qobject_cast<ListView *>(control))
            base_.append({control, control->geometry()});
}

void Form2::placeControls()
{
    const int dw = std::max(0, width() - defaultSize().width());
    const int dh = std::max(0, height() - defaultSize().height());
    const int left = dw / 2, inputList = dh / 2; // the left buttons' and the input list's shares
    QRect list1, list2;
    for (const auto &[control, base] : base_)
        if (control == ListView1 || control == ListView2)
            (control == ListView1 ? list1 : list2) = base;
    for (const auto &[control, base] : base_) {
        QRect r = base;
        if (base.width() > defaultSize().width() / 2)
            r.setWidth(base.width() + dw);                   // full width
        else if (base.left() > defaultSize().width() / 2)
            r.setRect(base.left() + left, base.top(), base.width() + dw - left, base.height()); // right half
        else
            r.setWidth(base.width() + left);                 // left half
        if (control == ListView1)
            r.setHeight(base.height() + inputList);
        else if (control == ListView2)
            r.setRect(r.left(), base.top() + inputList, r.width(), base.height() + dh - inputList);
        else if (base.top() > list2.top())
            r.moveTop(base.top() + dh);
        else if (base.top() > list1.top())
            r.moveTop(base.top() + inputList);
        control->setGeometry(r);
    }
    if (dw == widened_ || ListView2->columnCount() == 0)
        return;
    // The columns take their default widths back at the default size, so that the
    // user's own widths stay until the window's width changes.
    widened_ = dw;
    ListView1->setColumnWidth(0, Twips(6800) + dw);
    const QList<int> needs = ColumnNeeds(*ListView2);
    int extra = dw;
    for (int c = 0; c < needs.size(); ++c) {
        const int base = c == 0 ? Twips(1200) : ListView2->horizontalHeader()->defaultSectionSize();
        const int more = std::clamp(needs[c] - base, 0, extra);
        ListView2->setColumnWidth(c, base + more);
        extra -= more;
    }
}

void Form2::resizeEvent(QResizeEvent *event)
{
    Form::resizeEvent(event);
    placeControls();
}

void Form2::restoreSize()
{
    static const QRegularExpression kSize(QStringLiteral("^(\\d{1,5})x(\\d{1,5})( maximized)?$"));
    const QRegularExpressionMatch size = kSize.match(platform_.settings->value(kSizeKey).value_or(QString()));
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!size.hasMatch() || !screen)
        return;
    // The frame the main window has, this window gets too: never larger than the screen.
    const QSize frame = mainWindow_ ? mainWindow_->frameGeometry().size() - mainWindow_->size() : QSize();
    const QSize room = screen->availableGeometry().size() - frame;
    resize(QSize(size.captured(1).toInt(), size.captured(2).toInt()).boundedTo(room).expandedTo(defaultSize()));
    if (size.hasCaptured(3))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void Form2::rememberSize()
{
    const QSize size = isMaximized() && normalGeometry().isValid() ? normalGeometry().size() : this->size();
    if (!size.isValid())
        return;
    platform_.settings->setValue(kSizeKey, QStringLiteral("%1x%2%3")
                                               .arg(size.width()).arg(size.height())
                                               .arg(isMaximized() ? QStringLiteral(" maximized") : QString()));
}

} // namespace octavane
