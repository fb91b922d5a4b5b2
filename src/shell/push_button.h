// The command button of both windows: a click, a pointer-moved signal, SetFocus.
#pragma once

#include <QPushButton>

namespace octavane {

class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString &caption, QWidget *parent = nullptr);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

signals:
    void pointerMoved();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

} // namespace octavane
