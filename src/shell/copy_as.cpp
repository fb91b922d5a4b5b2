#include "copy_as.h"

#include "conversion/forms.h"

#include <QMenu>

namespace octavane {

Nat64Prefix StoredNat64Prefix(const SettingsStore &settings)
{
    QString reason;
    if (const auto stored = settings.value(kNat64PrefixKey))
        if (const auto prefix = ParseNat64Prefix(*stored, reason))
            return *prefix;
    return *ParseNat64Prefix(kWellKnownNat64Prefix, reason);
}

DecodeSettings WindowDecodeSettings(const Platform &platform)
{
    DecodeSettings settings;
    settings.nat64.push_back(StoredNat64Prefix(*platform.settings));
    if (platform.nat64)
        for (const Nat64Prefix &prefix : platform.nat64->prefixes())
            settings.nat64.push_back(prefix);
    return settings;
}

namespace {

void AskForPrefix(const Platform &platform)
{
    const QString current = StoredNat64Prefix(*platform.settings).text();
    const QString text = platform.messages->inputBox(
        QStringLiteral("NAT64 prefix (RFC 6052: length 32, 40, 48, 56, 64 or 96): "), kAppTitle, current);
    if (text.isEmpty())
        return;
    QString reason;
    if (const auto prefix = ParseNat64Prefix(text.trimmed(), reason))
        platform.settings->setValue(kNat64PrefixKey, prefix->text());
    else
        platform.messages->showMessage(QStringLiteral("The NAT64 prefix was not changed: ") + reason, kAppTitle,
                                       MessageIcon::None);
}

} // namespace

QMenu *AddCopyAsMenu(QMenu &menu, const QStringList &addresses, const Platform &platform)
{
    return AddCopyAsMenu(menu, addresses.size(), [addresses] { return addresses; }, platform);
}

QMenu *AddCopyAsMenu(QMenu &menu, qsizetype count, std::function<QStringList()> addresses, const Platform &platform)
{
    QMenu *copyAs = menu.addMenu(QStringLiteral("Copy as"));
    copyAs->setToolTipsVisible(true);
    const Nat64Prefix prefix = StoredNat64Prefix(*platform.settings);
    QString reason;
    std::optional<quint32> single;
    if (count == 1)
        single = ReadStrictIPv4(addresses().value(0), reason);
    const auto addEntry = [&](Embedding embedding, const Nat64Prefix &prefix, const QString &label) {
        QString value;
        if (single)
            value = Embed(embedding, *single, prefix);
        QAction *action = copyAs->addAction(single ? label + u'\t' + value : label);
        if (count == 0 || (count == 1 && !single)) {
            action->setEnabled(false);
            action->setToolTip(count == 0 ? QStringLiteral("No row is selected") : reason);
            return;
        }
        QObject::connect(action, &QAction::triggered, copyAs, [addresses, embedding, prefix, platform] {
            const QStringList all = addresses();
            QString text;
            for (const QString &address : all) {
                QString unused;
                if (const auto v4 = ReadStrictIPv4(address, unused))
                    text += Embed(embedding, *v4, prefix);
                if (all.size() > 1)
                    text += QStringLiteral("\r\n");
            }
            platform.clipboard->clear();
            platform.clipboard->setText(text);
        });
    };
    // The network's own prefixes as it last told them; asking again never holds the menu.
    std::vector<Nat64Prefix> network;
    if (platform.nat64) {
        platform.nat64->refresh();
        network = platform.nat64->prefixes();
    }
    for (const FormInfo &form : Forms()) {
        if (!form.embedding)
            continue;
        const Embedding embedding = *form.embedding;
        const bool nat64 = embedding == Embedding::Nat64 || embedding == Embedding::Ptr6;
        addEntry(embedding, prefix, nat64 ? form.label + QStringLiteral(" (%1)").arg(prefix.text()) : form.label);
        if (embedding == Embedding::Nat64)
            for (const Nat64Prefix &own : network)
                addEntry(embedding, own, form.label + QStringLiteral(" (%1, this network)").arg(own.text()));
    }
    copyAs->addSeparator();
    QObject::connect(copyAs->addAction(QStringLiteral("NAT64 prefix\u2026")), &QAction::triggered, copyAs,
                     [platform] { AskForPrefix(platform); });
    return copyAs;
}

} // namespace octavane
