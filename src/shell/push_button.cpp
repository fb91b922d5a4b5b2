#include "push_button.h"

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
}

} // namespace octavane
