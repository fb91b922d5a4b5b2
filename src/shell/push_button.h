// The command button of both windows: a click, a pointer-moved signal, SetFocus.
// Enter and Space both press the focused button.
#pragma once

#include <QPushButton>

namespace octavane {

class PushButton : public QPushButton {
    Q_OBJECT
public:
    explicit PushButton(const QString &caption, QWidget *parent = nullptr);
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    static QColor FocusRingColor();

signals:
    void pointerMoved();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace octavane
