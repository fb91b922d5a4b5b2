// Pasting an address into the main window's octet boxes (Ctrl+V, Shift+Insert or a
// box's own "Paste"): a text that is an IPv4 address, or an IPv6 address or reverse name
// with one inside, fills the four boxes with its numbers as if typed; any other text
// the box pastes as it always has. Also the address's class atop "Copy as".
#pragma once

#include "conversion/decode.h"
#include "shell/controls.h"
#include "shell/platform.h"

#include <array>
#include <optional>

class QMenu;

namespace octavane {

// The four numbers of the IPv4 address a pasted text holds; nullopt for any other text.
std::optional<std::array<QString, 4>> PastedOctets(const QString &text, const DecodeSettings &settings);

class OctetPaste : public QObject {
public:
    OctetPaste(const std::array<TextBox *, 4> &boxes, const Platform &platform, QObject *parent);
    // Gives the "Paste" of a box's own context menu the same rule.
    void routeMenu(QMenu &menu, QLineEdit *box);
    // Fills the boxes when the clipboard holds an address, and leaves the focus in the
    // last box; false, changing nothing, for any other text.
    bool pasteAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<TextBox *, 4> boxes_;
    Platform platform_;
};

// The class of the address ("Class  private (RFC 1918)") as the first line of the "Copy
// as" submenu, greyed; nothing for a text that is no address.
void AddClassLine(QMenu &copyAs, const QString &address);

} // namespace octavane
