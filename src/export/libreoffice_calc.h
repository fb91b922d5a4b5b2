// The spreadsheet application here: LibreOffice Calc, reached through the bridge
// plugin (loaded at run time, so the program runs without LibreOffice). The office is
// started by the program with a bounded wait; cell writes are sent in blocks.
#pragma once

#include "export/spreadsheet.h"

#include <QLibrary>
#include <QString>

#include <memory>

struct OctCalcSession;

namespace octavane {

struct CalcOptions {
    QString pluginPath;            // the bridge plugin
    QString soffice;               // empty: found on PATH or in LibreOffice's usual folder
    QString profileUrl;            // empty: the user's own office profile
    int startTimeoutMs = 45000;    // how long the office may take to answer
    bool hidden = false;           // documents stay hidden (tests without a display)
};

struct CalcBridge; // the plugin's functions

class LibreOfficeCalc : public SpreadsheetFactory {
public:
    explicit LibreOfficeCalc(CalcOptions options);
    ~LibreOfficeCalc() override;

    // Null when the bridge or the office program is missing.
    std::unique_ptr<SpreadsheetApplication> create() override;

    // The bridge's functions, loading the plugin on first use; null when it cannot load.
    const CalcBridge *bridge();
    // A connection to the office this factory started, starting it when needed.
    struct Session;
    std::unique_ptr<Session> connect();
    // Closes the office's documents without saving, ends it, and makes sure that no
    // process of it is left (for tests and for a clean shutdown of a private office).
    bool terminateOffice(int timeoutMs = 15000);
    const QString &pipeName() const { return pipe_; }
    QString sofficePath() const;

private:
    bool startOffice();
    // One attempt to reach the office on our pipe; null (and the reason) when it does not answer.
    std::unique_ptr<Session> tryConnect(QString *error = nullptr);

    CalcOptions options_;
    QLibrary library_;
    std::unique_ptr<CalcBridge> bridge_;
    bool bridgeTried_ = false;
    QString pipe_;
    qint64 pid_ = 0;
};

// The connection handle of one export; released when the export ends.
struct LibreOfficeCalc::Session {
    const CalcBridge *bridge = nullptr;
    OctCalcSession *handle = nullptr;
    ~Session();
    // For tests: a cell's text, whether it is a text cell, and a column's width.
    QString cellText(qint64 row, qint64 column, bool *isText = nullptr) const;
    int columnWidth(qint64 column) const;
    int documentCount() const;
};

// Where the bridge plugin lives, seen from the program's folder.
QString FindCalcBridge(const QString &appDir);

} // namespace octavane
