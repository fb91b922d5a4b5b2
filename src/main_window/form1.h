// The main window: four octet boxes -> CheckOctets -> IPv6Full / IPv6Shorthand and the
// two dot-notation prefixes -> four result boxes -> labelled clipboard text. It keeps
// no data beyond the texts of its boxes. The batch window is reached through the
// callback it is given, so this window knows nothing of the batch window's type.
#pragma once

#include "shell/controls.h"
#include "shell/form.h"
#include "shell/platform.h"
#include "shell/push_button.h"
#include "shell/skin.h"
#include "shell/splash.h"

#include <QGroupBox>

#include <array>
#include <functional>

namespace octavane {

class OctetPaste;

class Form1 : public Form {
    Q_OBJECT
public:
    using ShowBatchWindow = std::function<void(QWidget *mainWindow)>;
    Form1(const Platform &platform, SkinFramework &skin, ShowBatchWindow showBatch,
          QWidget *parent = nullptr);

    void Form_Load();

    // Controls, by their designer names.
    PushButton *PushButton1, *PushButton2, *PushButton3, *PushButton4, *PushButton5;
    QGroupBox *Frame1, *Frame2;
    std::array<TextBox *, 4> Text1; // the octet boxes, index 0 is box 1
    std::array<QLineEdit *, 3> Sepa1;
    QFrame *Shape1;
    TextBox *Text2, *Text3, *Text4, *Text5;
    Label *Label1, *Label2, *Label3, *Label4;
    Splash *splash() const { return splash_; }

signals:
    // The window was closed: the program ends.
    void programEnds();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void Text1_GotFocus(int index);
    void Text1_KeyUp(int index, int keyCode);
    // The context menu of the octet frame, the octet boxes and the result boxes, with
    // "Copy as" for the address in the octet boxes.
    void showCopyAsMenu(QWidget *control, const QPoint &at);

    Platform platform_;
    SkinFramework &skin_;
    ShowBatchWindow showBatch_;
    Splash *splash_ = nullptr;
    OctetPaste *paste_ = nullptr;
};

} // namespace octavane
