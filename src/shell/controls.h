// Small controls the windows share: a label that keeps its stored caption ("&&" shows
// as "&"), and a text box that reports key releases with Windows key codes.
#pragma once

#include <QLabel>
#include <QLineEdit>

namespace octavane {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(const QString &caption, QWidget *parent = nullptr);
    const QString &Caption() const { return caption_; }

private:
    QString caption_;
};

class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr) : QLineEdit(parent) {}

signals:
    void gotFocus();
    void keyUp(int keyCode, int shift);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
};

// The font of a control, asked for by name (substitutes are registered at start).
QFont DesignFont(const QString &family, double points, bool bold = true);

// The help page that ships with the program, found from the program's folder.
QUrl HelpPage(const QString &appDir);

} // namespace octavane
