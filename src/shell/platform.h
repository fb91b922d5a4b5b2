// The platform services the windows use, as small interfaces handed to them, so that
// tests can script them. qt_platform.h has the real ones.
#pragma once

#include "conversion/embeddings.h"
#include "lists/layouts.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace octavane {

enum class MessageIcon { None, Warning };

class MessageService {
public:
    virtual ~MessageService() = default;
    // A modal box with one OK button; returns when the user has confirmed it.
    virtual void showMessage(const QString &text, const QString &title, MessageIcon icon) = 0;
    // A modal input box; returns the entered text, or the empty text on Cancel.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText) = 0;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Full paths of the chosen files; empty on Cancel.
    virtual QStringList openFiles(const QString &title, const QString &filter, bool multiple) = 0;
    // The full path chosen; empty on Cancel.
    virtual QString saveFile(const QString &title, const QString &filter) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const QString &text) = 0;
    // Puts UTF-8 text on the clipboard that is made when a program asks for it.
    virtual void setUtf8Source(std::function<QByteArray()> render) { setText(DecodeUtf8(render())); }
    virtual QString text() const = 0;
    // Whether the clipboard offers text, from its formats alone: nothing is read or made.
    virtual bool hasText() const = 0;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<QString> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QString &value) = 0;
};

class WebOpener {
public:
    virtual ~WebOpener() = default;
    // Opens the page with the system's default handler and does not wait for it.
    // `failed` runs, now or once the opener has ended, when there is no program to ask
    // or it could not open the page.
    virtual void open(const QUrl &url, std::function<void()> failed = {}) = 0;
};

// The network's own NAT64 prefixes, found from its DNS64 (RFC 7050) in the background.
class Nat64Discovery {
public:
    virtual ~Nat64Discovery() = default;
    // What the last discovery found; never waits (empty before any, and without DNS64).
    virtual std::vector<Nat64Prefix> prefixes() const = 0;
    // Asks again in the background, unless an ask began less than a minute ago.
    virtual void refresh() = 0;
};

// Everything a window needs from outside, handed to it when it is made.
struct Platform {
    MessageService *messages = nullptr;
    FileDialogs *files = nullptr;
    Clipboard *clipboard = nullptr;
    SettingsStore *settings = nullptr;
    WebOpener *web = nullptr;
    Nat64Discovery *nat64 = nullptr;   // none: no prefixes of the network's own
    QString appDir;                    // the program's folder, without a trailing separator
    std::function<int()> drawPercent;  // a random whole number from 1 to 100
    int noticeMilliseconds = 4000;     // how long the start-up notice shows
    int eventIntervalMs = 25;          // how often long loops let the window process events
};

inline const QString kAppTitle = QStringLiteral("Octavane");

} // namespace octavane
