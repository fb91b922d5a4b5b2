#include "controls.h"

#include "shell/list_view.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>

namespace octavane {

Label::Label(const QString &caption, QWidget *parent) : QLabel(parent), caption_(caption)
{
    setText(QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    setTextFormat(Qt::PlainText);
}

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit gotFocus();
}

void TextBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyUp(WindowsKeyCode(event->key()), ShiftState(event->modifiers()));
}

QFont DesignFont(const QString &family, double points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QUrl HelpPage(const QString &appDir)
{
    const QString installed = appDir + QStringLiteral("/../share/octavane/help/index.html");
    const QString beside = appDir + QStringLiteral("/help/index.html");
    const QString path = QFileInfo::exists(beside) ? beside : installed;
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

} // namespace octavane
