#include "qt_platform.h"

#include "lists/layouts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

namespace octavane {
namespace {

QWidget *activeWindow()
{
    QWidget *w = QApplication::activeWindow();
    return w && w->isVisible() ? w : nullptr;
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

QString DisplayText(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

void QtMessageService::showMessage(const QString &text, const QString &title, MessageIcon icon)
{
    QMessageBox box(activeWindow());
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
    box.exec();
}

QString QtMessageService::inputBox(const QString &prompt, const QString &title,
                                   const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    return ok ? text : QString();
}

QStringList QtFileDialogs::openFiles(const QString &title, const QString &filter, bool multiple)
{
    QFileDialog dialog(activeWindow(), title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ListEveryFileForStarDotStar(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file comes back too; the reader says "File not found".
    dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtFileDialogs::saveFile(const QString &title, const QString &filter)
{
    QFileDialog dialog(activeWindow(), title, QString(), filter);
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

void QtWebOpener::open(const QUrl &url) { QDesktopServices::openUrl(url); }

} // namespace octavane
