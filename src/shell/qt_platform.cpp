#include "qt_platform.h"

#include "lists/layouts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>

namespace octavane {
namespace {

// The window a dialog belongs to, so that the desktop places the dialog over it: the
// active window, or, while the keyboard is in another program's window (so that none of
// ours is active), our window on screen. Only one of the program's windows shows at a time.
QWidget *askingWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    return nullptr;
}

} // namespace

void ListEveryFileForStarDotStar(QFileDialog &dialog)
{
    auto *types = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!types || !model)
        return;
    // The dialog applies the chosen entry's own patterns first; this comes after it.
    QObject::connect(types, &QComboBox::currentIndexChanged, model, [types, model] {
        if (types->currentText().endsWith(QLatin1String("(*.*)")))
            model->setNameFilters({QStringLiteral("*")});
    }, Qt::QueuedConnection);
}

QStringList TypedFileNames(const QString &typed, const QString &folder)
{
    QStringList names;
    if (!typed.contains(u'"')) {
        if (!typed.trimmed().isEmpty())
            names.append(typed);
    } else {
        // "a.txt" "b.txt": every odd piece between quotes is a name.
        const QStringList pieces = typed.split(u'"');
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            if (!pieces[i].isEmpty())
                names.append(pieces[i]);
    }
    const QDir dir(folder);
    for (QString &name : names) {
        if (name == u'~' || name.startsWith(QStringLiteral("~/")))
            name = QDir::homePath() + name.mid(1);
        name = QDir::cleanPath(dir.absoluteFilePath(name));
    }
    return names;
}

namespace {

// Qt's open dialog hands back only the names its view lists when several are typed, and
// refuses a missing one itself. This one returns every typed name, as the program's
// reader says "File not found" or reports an unreadable file on its own.
class OpenDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QStringList chosen;

    void accept() override
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QStringList names = edit ? TypedFileNames(edit->text(), directory().absolutePath()) : QStringList();
        if (names.isEmpty() || (names.size() == 1 && QFileInfo(names.first()).isDir())) {
            QFileDialog::accept(); // a folder: the dialog opens it
            if (result() == QDialog::Accepted)
                chosen = selectedFiles();
            return;
        }
        chosen = names;
        QDialog::accept();
    }
};

} // namespace

int TitleWidth(const QString &title)
{
    // Window managers draw the title in a bold font of about the application's size,
    // beside an icon and up to three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    constexpr int kIconAndButtons = 4 * 24 + 24;
    return QFontMetrics(font).horizontalAdvance(title) + kIconAndButtons;
}

void KeepTitleVisible(QMessageBox &box)
{
    // A message box sizes itself to its text; a spacer across its grid makes it at
    // least as wide as its title needs.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

QString DisplayText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

void QtMessageService::showMessage(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox box(askingWindow());
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(text));
    box.setIcon(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    if (icon == MessageIcon::None)
        ok->setIcon(QIcon());
    // Ctrl+C copies the message, as message boxes do on the program's original platform.
    auto *copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box, [&box] { QGuiApplication::clipboard()->setText(box.text()); });
    KeepTitleVisible(box);
    box.exec();
}

QString QtMessageService::inputBox(const QString &prompt, const QString &title,
                                   const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(askingWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    return ok ? text : QString();
}

QStringList QtFileDialogs::openFiles(const QString &title, const QString &filter, bool multiple)
{
    OpenDialog dialog(askingWindow(), title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ListEveryFileForStarDotStar(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.chosen;
}

QString QtFileDialogs::saveFile(const QString &title, const QString &filter)
{
    QFileDialog dialog(askingWindow(), title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    ListEveryFileForStarDotStar(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void QtClipboard::clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboard::setText(const QString &text) { QGuiApplication::clipboard()->setText(text); }

namespace {

// Plain text that is rendered, as UTF-8, each time a program pastes it.
class RenderedText : public QMimeData {
public:
    explicit RenderedText(std::function<QByteArray()> render) : render_(std::move(render)) {}
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString &mimeType) const override { return mimeType == QLatin1String("text/plain"); }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String("text/plain"))
            return {};
        const QByteArray utf8 = render_();
        if (type.id() == QMetaType::QString)
            return DecodeUtf8(utf8);
        return utf8;
    }

private:
    std::function<QByteArray()> render_;
};

} // namespace

void QtClipboard::setUtf8Source(std::function<QByteArray()> render)
{
    QGuiApplication::clipboard()->setMimeData(new RenderedText(std::move(render)));
}

QString QtClipboard::text() const { return QGuiApplication::clipboard()->text(); }

bool QtClipboard::hasText() const
{
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    return offered && offered->hasText();
}

std::optional<QString> QtSettingsStore::value(const QString &key) const
{
    const QSettings settings(QStringLiteral("Kestrelby"), QStringLiteral("Octavane"));
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key).toString();
}

void QtSettingsStore::setValue(const QString &key, const QString &value)
{
    QSettings settings(QStringLiteral("Kestrelby"), QStringLiteral("Octavane"));
    settings.setValue(key, value);
    settings.sync();
}

void QtWebOpener::open(const QUrl &url, std::function<void()> failed)
{
    const auto fail = [failed] {
        if (failed)
            failed();
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return fail();
    // Never waited for: the process reports its end to the event loop.
    auto *process = new QProcess(qApp);
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, fail](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            fail();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    process->start();
#else
    if (!QDesktopServices::openUrl(url))
        fail();
#endif
}

} // namespace octavane
