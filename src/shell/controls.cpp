#include "controls.h"

#include "shell/desktop.h"
#include "shell/list_view.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QValidator>

#include <algorithm>

namespace octavane {

Label::Label(const QString &caption, QWidget *parent) : QLabel(parent), caption_(caption)
{
    setText(QString(caption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    setTextFormat(Qt::PlainText);
}

int CharacterCount(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

namespace {

// The length of text cut after at most n characters.
qsizetype FirstCharacters(QStringView text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), int(text.size()));
    qsizetype end = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return end;
}

} // namespace

// Finds what an edit inserted by comparing with the text before it, ends the inserted
// text at its first line break, and cuts it to the characters that still fit.
class TextBox::Limit : public QValidator {
public:
    explicit Limit(TextBox &box) : QValidator(&box), box_(box) {}

    State validate(QString &input, int &pos) const override
    {
        const QString &before = box_.accepted_;
        qsizetype head = 0;
        while (head < input.size() && head < before.size() && input[head] == before[head])
            ++head;
        qsizetype tail = 0;
        while (tail < input.size() - head && tail < before.size() - head
               && input[input.size() - 1 - tail] == before[before.size() - 1 - tail])
            ++tail;
        // Never start or end the inserted part inside a surrogate pair.
        if (head > 0 && input[head - 1].isHighSurrogate())
            --head;
        if (tail > 0 && input[input.size() - tail].isLowSurrogate())
            --tail;
        QStringView inserted = QStringView(input).mid(head, input.size() - head - tail);
        const qsizetype lineBreak = inserted.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        if (lineBreak >= 0)
            inserted = inserted.first(lineBreak);
        if (box_.maxCharacters_ > 0) {
            const int kept = CharacterCount(QStringView(input).first(head))
                             + CharacterCount(QStringView(input).last(tail));
            inserted = inserted.first(FirstCharacters(inserted, std::max(0, box_.maxCharacters_ - kept)));
        }
        if (inserted.size() != input.size() - head - tail) {
            const QString result = input.left(head) + inserted.toString() + input.right(tail);
            pos = int(head + inserted.size());
            input = result;
        }
        return Acceptable;
    }

private:
    TextBox &box_;
};

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new Limit(*this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) { accepted_ = text; });
}

void TextBox::setMaxLength(int characters)
{
    maxCharacters_ = std::max(0, characters);
}

int TextBox::characterCount() const { return CharacterCount(text()); }

void TextBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    emit gotFocus();
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        OpenContextMenuFromKeyboard(this, cursorRect().center());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::keyReleaseEvent(QKeyEvent *event)
{
    QLineEdit::keyReleaseEvent(event);
    emit keyUp(WindowsKeyCode(event->key()), ShiftState(event->modifiers()));
}

Frame::Frame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent) {}

void Frame::paintEvent(QPaintEvent *)
{
    // Inside, the frame's own back colour; an etched line with the caption sitting on
    // its top edge, as the frames of the program's original platform are drawn.
    QPainter p(this);
    const QColor back = palette().color(QPalette::Window);
    p.fillRect(rect(), back);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const QRect box = rect().adjusted(0, lineY, -1, -1);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(box.adjusted(1, 1, 0, 0));
    const QString caption = title();
    if (caption.isEmpty())
        return;
    const QRect text(8, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    p.fillRect(text, back);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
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

void OpenHelpPage(const Platform &platform)
{
    const QUrl page = HelpPage(platform.appDir);
    platform.web->open(page, [messages = platform.messages, page] {
        messages->showMessage(QStringLiteral("No program to open web pages was found. The help page is:\n%1")
                                  .arg(QDir::toNativeSeparators(page.toLocalFile())),
                              kAppTitle, MessageIcon::None);
    });
}

} // namespace octavane
