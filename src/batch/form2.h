// The batch window. Rows enter the input list by hand, as examples or from list
// files; "Start Converting" fills the result list; the user ticks result rows and
// exports them as text, to the clipboard or into a spreadsheet. The window is
// unloaded when the user goes back, so every visit starts with two empty lists.
// While an export lets events through, closing the window only hides it: it is
// deleted once the running handler has finished. The window can be made larger; its
// size is kept for the next visit.
#pragma once

#include "shell/common_dialog.h"
#include "shell/form.h"
#include "shell/list_view.h"
#include "shell/platform.h"
#include "shell/push_button.h"

#include <functional>

namespace octavane {

class SpreadsheetFactory;

class Form2 : public Form {
    Q_OBJECT
public:
    Form2(const Platform &platform, QWidget *mainWindow, SpreadsheetFactory *spreadsheet = nullptr,
          QWidget *parent = nullptr);

    void Form_Load();
    bool isUnloading() const { return unloadPending_; }

    // The lists' context menus and drops.
    enum class Ticks { All, None, Selected, Unselected, Invert };
    void SetTicks(Ticks ticks);                       // the result list's tick entries
    void PasteAddresses();                            // "Paste Addresses"
    void CheckList();                                 // "Check List"
    void DecodeIpv6Rows();                            // "Decode IPv6 Rows"
    void ExpandNetworks();                            // "Expand Networks"
    void RemoveDuplicateRows();                       // "Remove Duplicate Rows"
    void LoadDroppedFiles(const QStringList &paths);  // as "Load IPv4s From Text File" does

    PushButton *PushButton1, *PushButton2, *PushButton3, *PushButton4, *PushButton5, *PushButton6,
        *PushButton7, *PushButton8, *PushButton9, *PushButton10, *PushButton11, *PushButton13;
    ListView *ListView1, *ListView2;
    CommonDialog CommonDialog1;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Keeps the window alive while a handler that lets events through is running.
    class Busy {
    public:
        explicit Busy(Form2 &form) : form_(form) { ++form_.busy_; }
        ~Busy();
    private:
        Form2 &form_;
    };

    void buildControls();
    // The window grows (form2_layout.cpp).
    static QSize defaultSize();
    void recordLayout();
    void placeControls();
    void restoreSize();
    void rememberSize();
    void connectHandlers();
    void unload();
    void ListView_KeyDown(ListView &list, int keyCode, int shift);
    void showInputMenu(const QPoint &at);
    void showResultMenu(const QPoint &at);
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void PushButton10_Click();
    void PushButton11_Click();
    void PushButton13_Click();

    Platform platform_;
    QWidget *mainWindow_;
    SpreadsheetFactory *spreadsheet_;
    QList<std::pair<QWidget *, QRect>> base_; // each control at the default size
    int widened_ = 0;                         // the extra width the columns were given
    int busy_ = 0;
    bool unloadPending_ = false;
};

// Loads a new batch window and shows it (the main window hides itself).
Form2 *ShowBatchWindow(const Platform &platform, QWidget *mainWindow, SpreadsheetFactory *spreadsheet);

} // namespace octavane
