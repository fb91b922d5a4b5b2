// The real platform services: thin wrappers over Qt.
#pragma once

#include "shell/platform.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace octavane {

class QtMessageService : public MessageService {
public:
    void showMessage(const QString &text, const QString &title, MessageIcon icon) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
};

class QtFileDialogs : public FileDialogs {
public:
    QStringList openFiles(const QString &title, const QString &filter, bool multiple) override;
    QString saveFile(const QString &title, const QString &filter) override;
};

class QtClipboard : public Clipboard {
public:
    void clear() override;
    void setText(const QString &text) override;
    void setUtf8Source(std::function<QByteArray()> render) override;
    QString text() const override;
    bool hasText() const override;
};

// Per-user settings of organization "Kestrelby", application "Octavane".
class QtSettingsStore : public SettingsStore {
public:
    std::optional<QString> value(const QString &key) const override;
    void setValue(const QString &key, const QString &value) override;
};

// On Linux the desktop's opener (xdg-open) runs as a child process whose exit status is
// heard: it fails where no program for the page is set up, which QDesktopServices
// cannot tell.
class QtWebOpener : public WebOpener {
public:
    void open(const QUrl &url, std::function<void()> failed = {}) override;
};

// A Windows "*.*" filter entry means every file, also one without a dot in its name.
void ListEveryFileForStarDotStar(QFileDialog &dialog);

// The names typed into a file dialog's name box ("a.txt" "b.txt", or one name), as
// full paths from the dialog's folder.
QStringList TypedFileNames(const QString &typed, const QString &folder);

// The width a window needs for its title to show in a window manager's title bar, and a
// message box made at least that wide.
int TitleWidth(const QString &title);
void KeepTitleVisible(QMessageBox &box);

// Qt's own message text shows CR, CR LF and LF each as one line break.
QString DisplayText(const QString &text);

} // namespace octavane
