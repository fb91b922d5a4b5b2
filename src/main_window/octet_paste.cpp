#include "octet_paste.h"

#include "conversion/address_class.h"
#include "shell/copy_as.h"
#include "shell/error_report.h"

#include <QKeyEvent>
#include <QMenu>

namespace octavane {

std::optional<std::array<QString, 4>> PastedOctets(const QString &text, const DecodeSettings &settings)
{
    constexpr qsizetype kLongest = 200; // longer than any address or reverse name
    const QString trimmed = text.trimmed(); // a copied line often ends in a line break
    if (trimmed.isEmpty() || trimmed.size() > kLongest)
        return std::nullopt;
    const Decoded decoded = Decode(trimmed.toStdString(), settings);
    if (!decoded.ok() || decoded.network())
        return std::nullopt;
    std::array<QString, 4> octets;
    for (int i = 0; i < 4; ++i)
        octets[std::size_t(i)] = QString::number(decoded.ipv4 >> (24 - 8 * i) & 0xFF);
    return octets;
}

OctetPaste::OctetPaste(const std::array<TextBox *, 4> &boxes, const Platform &platform, QObject *parent)
    : QObject(parent), boxes_(boxes), platform_(platform)
{
    for (TextBox *box : boxes_)
        box->installEventFilter(this);
}

bool OctetPaste::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return pasteAddress(); // anything else goes on to the box
    return QObject::eventFilter(watched, event);
}

void OctetPaste::routeMenu(QMenu &menu, QLineEdit *box)
{
    for (QAction *action : menu.actions()) {
        if (action->text().section(u'\t', 0, 0) != QLineEdit::tr("&Paste"))
            continue; // the box's own menu names it so, in the user's language
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, box, [this, box] {
            if (!pasteAddress())
                box->paste();
        });
    }
}

bool OctetPaste::pasteAddress()
{
    Steps s(*platform_.messages, locations::form1Paste);
    std::optional<std::array<QString, 4>> octets;
    s.run(100, [&] {
        const DecodeSettings settings = WindowDecodeSettings(platform_);
        octets = PastedOctets(platform_.clipboard->text(), settings);
    });
    if (!octets)
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        s.run(102 + 2 * int(i), [&] {
            boxes_[i]->selectAll(); // typed over what the box held: its own rules and undo apply
            boxes_[i]->insert((*octets)[i]);
        });
    }
    s.run(110, [&] {
        boxes_[3]->setFocus(Qt::OtherFocusReason);
        boxes_[3]->selectAll();
    });
    return true;
}

void AddClassLine(QMenu &copyAs, const QString &address)
{
    std::string unused;
    const auto ipv4 = ReadStrictIPv4(address.toStdString(), unused);
    if (!ipv4)
        return;
    const AddressClass addressClass = ClassOf(*ipv4);
    const std::string_view name = ClassName(addressClass);
    QString text = QStringLiteral("Class\t") + QString::fromLatin1(name.data(), qsizetype(name.size()));
    if (addressClass != AddressClass::Global)
        text += QStringLiteral(" (RFC %1)").arg(QLatin1String(ClassRfc(*ipv4)));
    QAction *first = copyAs.actions().value(0);
    auto *line = new QAction(text, &copyAs);
    line->setEnabled(false);
    copyAs.insertAction(first, line);
    copyAs.insertSeparator(first);
}

} // namespace octavane
