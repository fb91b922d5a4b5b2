#include "skin.h"

#include "lists/file_access.h"

#include "conversion/failure.h"
#include "shell/form.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

namespace octavane {

QVariant SkinFramework::invoke(int member, CallKind kind, const QVariantList &arguments)
{
    auto argument = [&](int i) {
        if (i >= arguments.size())
            throw Failure(QStringLiteral("Argument not optional"));
        return arguments[i];
    };
    switch (member) {
    case 1:
        if (kind == CallKind::PropertyGet)
            return options_;
        options_ = argument(0).toInt();
        return {};
    case 2: {
        QFile file(argument(0).toString());
        if (!file.open(QIODevice::ReadOnly))
            throw FileFailure(FileErrorReason(file), file.fileName());
        styleSheet_ = QString::fromUtf8(file.readAll());
        return {};
    }
    case 3: {
        QWidget *window = QWidget::find(WId(quint32(argument(0).toInt())));
        if (window)
            window->setStyleSheet(styleSheet_);
        return {};
    }
    case 5:
        applyToControls_ = argument(0).toBool();
        return {};
    case 10:
        keepOnShow_ = argument(0).toBool();
        return {};
    default:
        throw Failure(QStringLiteral("Object doesn't support this property or method"));
    }
}

QString SkinFilePath(const QString &appDir) { return appDir + QStringLiteral("/x/o.cjs"); }

void ApplySkin(Form &mainWindow, SkinFramework &skin, const QString &appDir)
{
    const QFileInfo file(SkinFilePath(appDir));
    if (!file.isFile() || file.isHidden())
        return;
    mainWindow.setBackColor(ButtonFace(), ButtonFace());
    skin.invoke(2, CallKind::Method, {file.filePath(), QString()});
    const qint32 options = skin.invoke(1, CallKind::PropertyGet, {}).toInt();
    skin.invoke(1, CallKind::PropertyPut, {qint32(options | 1)});
    skin.invoke(5, CallKind::PropertyPut, {true});
    skin.invoke(10, CallKind::PropertyPut, {true});
    skin.invoke(3, CallKind::Method, {qint32(mainWindow.winId())});
}

} // namespace octavane
