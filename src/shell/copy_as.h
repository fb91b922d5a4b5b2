// The "Copy as" submenu of both windows: every IPv6 embedding of an address (or of
// several, one per line), one NAT64 entry for each prefix the network's DNS64 gave, and
// "NAT64 prefix…", which asks for the prefix and keeps it in the settings store.
#pragma once

#include "conversion/decode.h"
#include "conversion/embeddings.h"
#include "shell/platform.h"

class QMenu;

namespace octavane {

inline const QString kNat64PrefixKey = QStringLiteral("Nat64Prefix");

// The stored NAT64 prefix, or the well-known one.
Nat64Prefix StoredNat64Prefix(const SettingsStore &settings);

// What the windows decode NAT64 under: the stored prefix, then the network's own.
DecodeSettings WindowDecodeSettings(const Platform &platform);

// Adds the submenu to menu. With one address, each entry shows its value, and an
// address the strict reader refuses gives disabled entries with the reason as their
// tooltip. With several, each entry copies the embeddings of all, one per line (an
// empty line for a text that is no address).
QMenu *AddCopyAsMenu(QMenu &menu, const QStringList &addresses, const Platform &platform);
// The same for `count` addresses that are only read when an entry is chosen (a
// selection of a million rows costs nothing until then). Both give the submenu.
QMenu *AddCopyAsMenu(QMenu &menu, qsizetype count, std::function<QStringList()> addresses, const Platform &platform);

} // namespace octavane
