// Pasting an address into the main window's octet boxes (Ctrl+V, Shift+Insert or a
// box's own "Paste"): a text that is an IPv4 address, or an IPv6 address or reverse name
// with one inside, fills the four boxes with its numbers as if typed, and a note beside
// the boxes says for a few seconds what held it; an IPv6 text with no IPv4 inside
// changes nothing and says why in a message; any other text the box pastes as it always
// has. Also the address's class atop "Copy as".
#pragma once

#include "conversion/decode.h"
#include "shell/controls.h"
#include "shell/platform.h"

#include <array>
#include <optional>

class QLabel;
class QTimer;
class QMenu;

namespace octavane {

// What a pasted text holds.
struct PastedText {
    enum class Is { Other, Address, NoIpv4 } is = Is::Other;
    std::array<QString, 4> octets; // for an address
    // For an address found inside another text: what it was ("NAT64 64:ff9b::/96 →
    // 192.0.2.33"); for no IPv4 inside: why, as a sentence.
    QString note;
};
PastedText ReadPastedText(const QString &text, const DecodeSettings &settings);

class OctetPaste : public QObject {
public:
    OctetPaste(const std::array<TextBox *, 4> &boxes, const Platform &platform, QObject *parent);
    // Gives the "Paste" of a box's own context menu the same rule.
    void routeMenu(QMenu &menu, QLineEdit *box);
    // Fills the boxes when the clipboard holds an address, and leaves the focus in the
    // last box; says why not for an IPv6 text with no IPv4 inside; false, changing
    // nothing, for any other text.
    bool pasteAddress();
    // The note beside the boxes, while it shows.
    const QLabel *note() const { return note_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<TextBox *, 4> boxes_;
    void showNote(const QString &text);

    static constexpr int kNoteMilliseconds = 4000;
    Platform platform_;
    QLabel *note_ = nullptr;
    QTimer *noteTimer_ = nullptr;
};

// The class of the address ("Class  private (RFC 1918)") as the first line of the "Copy
// as" submenu, greyed; nothing for a text that is no address.
void AddClassLine(QMenu &copyAs, const QString &address);

} // namespace octavane
