// The skinning component of the main window. It is reached only through invoke(), by
// member number, like a late-bound automation object:
//   2 method  (path, "")      loads the skin file (a Qt style sheet in UTF-8)
//   1 get/put                 the options word (bit 1: colour the window's frames too)
//   5 put     (bool)          apply to the window's controls as well as the window
//   10 put    (bool)          keep the skin when the window is shown again
//   3 method  (window handle) applies the loaded skin to that window
#pragma once

#include <QString>
#include <QVariant>

namespace octavane {

enum class CallKind { Method, PropertyGet, PropertyPut };

class SkinFramework {
public:
    virtual ~SkinFramework() = default;
    virtual QVariant invoke(int member, CallKind kind, const QVariantList &arguments);

    const QString &styleSheet() const { return styleSheet_; }
    qint32 options() const { return options_; }
    bool appliesToControls() const { return applyToControls_; }
    bool keepsOnShow() const { return keepOnShow_; }

private:
    QString styleSheet_;
    qint32 options_ = 0;
    bool applyToControls_ = false;
    bool keepOnShow_ = false;
};

// Looks for the skin file beside the program; when it is there, turns the window and
// its frames, labels, check and option boxes to button face and applies the skin.
class Form;
void ApplySkin(Form &mainWindow, SkinFramework &skin, const QString &appDir);
QString SkinFilePath(const QString &appDir);

} // namespace octavane
