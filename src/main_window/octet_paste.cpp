#include "octet_paste.h"

#include "conversion/address_class.h"
#include "shell/copy_as.h"
#include "shell/error_report.h"
#include "shell/form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

namespace octavane {

namespace {

bool EndsWithArpa(const QString &text)
{
    return text.endsWith(QLatin1String(".arpa"), Qt::CaseInsensitive)
           || text.endsWith(QLatin1String(".arpa."), Qt::CaseInsensitive);
}

// How the address was held: "NAT64 64:ff9b::/96", "Teredo, server 65.54.227.120 port
// 40000"; empty for an IPv4 text.
QString HeldBy(const Decoded &d)
{
    char text[16];
    switch (d.kind) {
    case EmbeddingKind::Ipv4: return {};
    case EmbeddingKind::Ptr4: return QStringLiteral("Reverse name");
    case EmbeddingKind::Nat64: {
        const Ipv6Bytes bytes = d.address.bytes();
        Nat64Prefix prefix{{}, d.nat64Length};
        for (int bit = 0; bit < prefix.length; ++bit)
            prefix.bytes[std::size_t(bit / 8)] |= bytes[std::size_t(bit / 8)] & (0x80 >> bit % 8);
        return QStringLiteral("NAT64 ") + prefix.text();
    }
    case EmbeddingKind::SixRd: return QStringLiteral("6rd");
    case EmbeddingKind::Mapped: return QStringLiteral("IPv4-mapped");
    case EmbeddingKind::Translated: return QStringLiteral("IPv4-translated");
    case EmbeddingKind::Compatible: return QStringLiteral("IPv4-compatible");
    case EmbeddingKind::Teredo:
        return QStringLiteral("Teredo, server %1 port %2")
            .arg(QLatin1String(text, WriteDotted(d.server, text) - text)).arg(d.port);
    case EmbeddingKind::SixToFour: return QStringLiteral("6to4");
    case EmbeddingKind::Isatap: return QStringLiteral("ISATAP");
    }
    return {};
}

} // namespace

PastedText ReadPastedText(const QString &text, const DecodeSettings &settings)
{
    constexpr qsizetype kLongest = 200; // longer than any address or reverse name
    const QString trimmed = text.trimmed(); // a copied line often ends in a line break
    if (trimmed.isEmpty() || trimmed.size() > kLongest)
        return {};
    const std::string utf8 = trimmed.toStdString();
    const Decoded decoded = Decode(utf8, settings);
    PastedText pasted;
    char dotted[16];
    if (decoded.ok() && !decoded.network()) {
        pasted.is = PastedText::Is::Address;
        for (int i = 0; i < 4; ++i)
            pasted.octets[std::size_t(i)] = QString::number(decoded.ipv4 >> (24 - 8 * i) & 0xFF);
        if (const QString by = HeldBy(decoded); !by.isEmpty())
            pasted.note = by + QStringLiteral(" \u2192 ") + QLatin1String(dotted, WriteDotted(decoded.ipv4, dotted) - dotted);
        return pasted;
    }
    // An IPv4 text that is no address (a network, 300.1.1.1) pastes as any other text.
    if (!trimmed.contains(u':') && !EndsWithArpa(trimmed))
        return {};
    if (decoded.ok()) { // an IPv6 network with an IPv4 network inside
        pasted.note = QStringLiteral("No IPv4 address inside '%1': it is a network (%2/%3).")
                          .arg(trimmed, QLatin1String(dotted, WriteDotted(decoded.ipv4, dotted) - dotted))
                          .arg(decoded.length);
    } else if (decoded.outcome != DecodeOutcome::NotAnAddress) {
        const QString reason = QString::fromStdString(NoIpv4Reason(utf8, decoded));
        pasted.note = reason.left(1).toUpper() + reason.mid(1) + u'.';
    } else {
        return {}; // neither IPv4 nor IPv6
    }
    pasted.is = PastedText::Is::NoIpv4;
    return pasted;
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
    PastedText pasted;
    s.run(100, [&] {
        pasted = ReadPastedText(platform_.clipboard->text(), WindowDecodeSettings(platform_));
    });
    if (pasted.is == PastedText::Is::Other)
        return false;
    if (pasted.is == PastedText::Is::NoIpv4) {
        s.run(112, [&] { platform_.messages->showMessage(pasted.note, kAppTitle, MessageIcon::None); });
        return true;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        s.run(102 + 2 * int(i), [&] {
            boxes_[i]->selectAll(); // typed over what the box held: its own rules and undo apply
            boxes_[i]->insert(pasted.octets[i]);
        });
    }
    s.run(110, [&] {
        boxes_[3]->setFocus(Qt::OtherFocusReason);
        boxes_[3]->selectAll();
    });
    if (!pasted.note.isEmpty())
        s.run(112, [&] { showNote(pasted.note); });
    return true;
}

void OctetPaste::showNote(const QString &text)
{
    if (!note_) {
        // A tooltip of its own: Qt's hides at the next key or move, this one stays its time.
        note_ = new QLabel(boxes_[0]->window(), Qt::ToolTip);
        note_->setObjectName(QStringLiteral("PasteNote"));
        note_->setPalette(QToolTip::palette());
        note_->setFont(QToolTip::font());
        note_->setFrameStyle(QFrame::Box | QFrame::Plain);
        note_->setMargin(3);
        noteTimer_ = new QTimer(note_);
        noteTimer_->setSingleShot(true);
        connect(noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
    }
    note_->setText(text);
    note_->setWindowTitle(text); // window lists and screen readers name it so
    note_->adjustSize();
    const TextBox *last = boxes_[3];
    note_->move(last->mapToGlobal(QPoint(last->width() + Twips(120), (last->height() - note_->height()) / 2)));
    note_->show();
    noteTimer_->start(kNoteMilliseconds);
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
