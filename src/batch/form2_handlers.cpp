// The batch window's handlers, each a list of numbered steps.
#include "form2.h"

#include "batch/batch_run.h"
#include "batch/list_reader.h"
#include "export/spreadsheet.h"
#include "export/text_export.h"
#include "shell/controls.h"
#include "shell/error_report.h"

namespace octavane {
namespace {
const QString kListFilter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|");
constexpr qint32 kDialogFlags = 0x280201;
constexpr int kDeleteKey = 46;
} // namespace

void Form2::Form_Load()
{
    ApplyFormColors(*this);
    restoreSize(); // the size of the last visit, centred as the default one is
    CenterForm(*this);
    // A cursor file that is not a picture was reported when the main window loaded;
    // here the window simply keeps the pointing hand.
    if (HandCursorExists(platform_.appDir))
        Quietly([&] { LoadHandCursor(*this, platform_.appDir); });
    setWindowTitle(kAppTitle);
    setWindowIcon(AppIcon());
    ListView1->addColumn(QStringLiteral(" IPv4(s)"));
    ListView1->setColumnWidthTwips(1, 6800);
    // "Original", then the four forms at the default width.
    ListView2->model().addAddressColumns();
    ListView2->setColumnWidthTwips(1, 1200);
}

void Form2::ListView_KeyDown(ListView &list, int keyCode, int shift)
{
    constexpr int kV = 86, kCtrl = 2;
    if (&list == ListView1 && keyCode == kV && shift == kCtrl)
        PasteAddresses();
    if (keyCode != kDeleteKey)
        return;
    // The Delete key ignores every failure, above all "no row selected".
    // The row below takes the removed row's place and the selection, so a second
    // Delete removes it too.
    Quietly([&] {
        const qint64 index = list.SelectedItem().Index();
        list.Remove(index);
        list.selectInPlaceOf(index);
    });
}

// "Add One IPv4"
void Form2::PushButton1_Click()
{
    Steps s(*platform_.messages, locations::form2Add);
    QString text;
    s.run(100, [&] { text = platform_.messages->inputBox(QStringLiteral("Enter IPv4 to add: "), kAppTitle, QStringLiteral("0.0.0.0")); });
    if (s.test(102, [&] { return text.isEmpty(); }))
        return;
    // The new row is shown and current, wherever the list was scrolled to.
    s.run(104, [&] { ListView1->select(ListView1->Add(text).Index()); });
}

// "Start Converting"
void Form2::PushButton2_Click() { RunBatch(*ListView1, *ListView2, *platform_.messages); }

// "Save Results As Text File"
void Form2::PushButton3_Click()
{
    Busy busy(*this);
    Steps s(*platform_.messages, locations::form2Save);
    QString path;
    s.run(100, [&] { CommonDialog1.FileName.clear(); });
    s.run(102, [&] { CommonDialog1.Flags = kDialogFlags; });
    s.run(104, [&] { CommonDialog1.DialogTitle = QStringLiteral("Save"); });
    s.run(106, [&] { CommonDialog1.Filter = kListFilter; });
    s.run(108, [&] { CommonDialog1.ShowSave(); });
    s.run(110, [&] { path = CommonDialog1.FileName; });
    if (s.test(112, [&] { return path.isEmpty(); }))
        return;
    s.run(114, [&] { setMousePointer(kPointerHourglass); });
    s.run(116, [&] {
        EventPump pump(platform_.eventIntervalMs);
        SaveListToFile(*ListView2, path, pump);
    });
    s.run(118, [&] { setMousePointer(kPointerDefault); });
}

// "Load IPv4s From Text File"
void Form2::PushButton4_Click()
{
    Steps s(*platform_.messages, locations::form2Load);
    QString chosen;
    QStringList fields;
    s.run(100, [&] { CommonDialog1.FileName.clear(); });
    s.run(102, [&] { CommonDialog1.Flags = kDialogFlags; });
    s.run(104, [&] { CommonDialog1.DialogTitle = QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files"); });
    s.run(106, [&] { CommonDialog1.Filter = kListFilter; });
    s.run(108, [&] { CommonDialog1.ShowOpen(); chosen = CommonDialog1.FileName; });
    if (s.test(110, [&] { return chosen.isEmpty(); }))
        return;
    s.run(112, [&] { fields = chosen.split(QChar(0)); });
    s.run(114, [&] { setMousePointer(kPointerHourglass); });
    if (s.test(116, [&] { return fields.size() == 1; })) {
        s.run(120, [&] { LoadListFromFile(*ListView1, fields.value(0), *platform_.messages); });
    } else {
        for (qsizetype i = 1; i < fields.size(); ++i) {
            QString path;
            s.run(130, [&] { path = JoinFolderAndName(fields[0], fields[i]); });
            s.run(134, [&] { LoadListFromFile(*ListView1, path, *platform_.messages); });
        }
    }
    s.run(138, [&] { setMousePointer(kPointerDefault); });
}

// "< Back"
void Form2::PushButton5_Click()
{
    Steps s(*platform_.messages, locations::form2Back);
    s.run(100, [&] { if (mainWindow_) mainWindow_->show(); });
    s.run(102, [&] { unload(); });
}

// "Clear List" of the input list
void Form2::PushButton6_Click()
{
    Steps s(*platform_.messages, locations::form2ClearInput);
    s.run(100, [&] { ListView1->Clear(); });
}

// "Clear List" of the result list
void Form2::PushButton7_Click()
{
    Steps s(*platform_.messages, locations::form2ClearResults);
    s.run(100, [&] { ListView2->Clear(); });
}

// "Copy Results To Clipboard"
void Form2::PushButton8_Click()
{
    Busy busy(*this);
    Steps s(*platform_.messages, locations::form2Copy);
    s.run(100, [&] {
        EventPump pump(platform_.eventIntervalMs);
        CopyListToClipboard(*ListView2, *platform_.clipboard, pump);
    });
}

// "<- What is this feature?"
void Form2::PushButton9_Click()
{
    Steps s(*platform_.messages, locations::form2About);
    s.run(100, [&] {
        platform_.messages->showMessage(
            QStringLiteral("You must load text files into the list. You can not load Word files for example."),
            kAppTitle, MessageIcon::None);
    });
}

// "Help"
void Form2::PushButton10_Click()
{
    Steps s(*platform_.messages, locations::form2Help);
    s.run(100, [&] { OpenHelpPage(platform_); });
}

// "Load Sample/Example IPs"
void Form2::PushButton11_Click()
{
    Steps s(*platform_.messages, locations::form2Sample);
    s.run(100, [&] { ListView1->Add(u"204.93.240.0"); });
    s.run(102, [&] { ListView1->Add(u"199.27.128.43"); });
    s.run(104, [&] { ListView1->Add(u"173.245.48.111"); });
}

// "Save Results As Excel File": its own message instead of the error report.
void Form2::PushButton13_Click()
{
    Busy busy(*this);
    EventPump pump(platform_.eventIntervalMs);
    ExportToSpreadsheet(*ListView2, spreadsheet_, *platform_.messages, pump);
}

} // namespace octavane
