#include "push_button.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
