#include "push_button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace octavane {

PushButton::PushButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(11.25);
    f.setBold(true);
    setFont(f);
    setMouseTracking(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void PushButton::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved();
    QPushButton::mouseMoveEvent(event);
    // The button ignores a move without a pressed button; travelling on to the frame
    // or the window, it would set the default pointer again over the button.
    event->accept();
}

void PushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // A focus ring that stands out from the white face (about 6:1), two pixels wide,
    // inside the border: the unfocused look stays as it was.
    QPainter p(this);
    p.setPen(QPen(FocusRingColor(), 2));
    p.drawRect(QRectF(rect()).adjusted(3, 3, -3, -3));
}

QColor PushButton::FocusRingColor() { return QColor(0x1f, 0x5a, 0x8a); }

void PushButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace octavane
