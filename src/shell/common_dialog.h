// The file dialog component of the batch window, shared by the load and the save:
// FileName, Flags, DialogTitle and Filter, then ShowOpen or ShowSave. Several chosen
// files come back as the folder followed by each bare name, separated by NUL
// characters; one file as its full path; Cancel as the empty text.
#pragma once

#include "shell/platform.h"

namespace octavane {

class CommonDialog {
public:
    static constexpr qint32 kAllowMultiSelect = 0x200;

    explicit CommonDialog(FileDialogs &dialogs) : dialogs_(dialogs) {}

    QString FileName;
    qint32 Flags = 0;
    QString DialogTitle;
    QString Filter; // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|"

    void ShowOpen();
    void ShowSave();

    // "A|a|B|b|" as the dialog's filter text "A (a);;B (b)".
    static QString QtFilter(const QString &filter);
    // Full paths joined in the returned form.
    static QString JoinSelection(const QStringList &paths);

private:
    FileDialogs &dialogs_;
};

} // namespace octavane
