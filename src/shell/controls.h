// Small controls the windows share: a label that keeps its stored caption ("&&" shows
// as "&"), a text box that reports key releases with Windows key codes, and a frame
// drawn in its own back colour with the caption on its border.
#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "shell/platform.h"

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
    explicit TextBox(QWidget *parent = nullptr);

    // The most characters the box takes, counted as the user sees them: a pasted or
    // typed text is cut at a character boundary, never inside one, and a line break
    // ends it. Unlimited when 0.
    void setMaxLength(int characters);
    int maxLength() const { return maxCharacters_; }
    // The characters of the text, counted the same way.
    int characterCount() const;

signals:
    void gotFocus();
    void keyUp(int keyCode, int shift);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    class Limit;
    QString accepted_; // the text before the change being checked
    int maxCharacters_ = 0;
};

class Frame : public QGroupBox {
    Q_OBJECT
public:
    explicit Frame(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The number of characters (grapheme clusters) of a text.
int CharacterCount(QStringView text);

// The font of a control, asked for by name (substitutes are registered at start).
QFont DesignFont(const QString &family, double points, bool bold = true);

// The help page that ships with the program, found from the program's folder.
QUrl HelpPage(const QString &appDir);
// Opens the help page; without a program to open web pages, says where the page is.
void OpenHelpPage(const Platform &platform);

} // namespace octavane
