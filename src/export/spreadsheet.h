// The spreadsheet export: a small automation object model (application, workbook,
// active sheet) and the export of a list's ticked rows into a new, visible, unsaved
// workbook. Sheet row 1 holds the headers of the columns whose cell in list row 1 is
// not empty; list row r goes to sheet row r + 1, its empty cells skipped so later
// cells move left; "=" is removed from the values of columns 2 and later. Any failure
// shows one message and ends the export.
#pragma once

#include "shell/event_pump.h"
#include "shell/list_view.h"
#include "shell/platform.h"

#include <memory>

namespace octavane {

inline const QString kSpreadsheetMissing = QStringLiteral(
    "Excel is not installed on this computer. You need to have it installed to use this feature.");

class Worksheet {
public:
    virtual ~Worksheet() = default;
    // Cells(row, column).Value := text; rows and columns count from 1; text stays text.
    virtual void setCellValue(qint64 row, qint64 column, const QString &text) = 0;
    // Columns.Autofit
    virtual void autofitColumns() = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual Worksheet &ActiveSheet() = 0;
};

class SpreadsheetApplication {
public:
    virtual ~SpreadsheetApplication() = default;
    virtual std::unique_ptr<Workbook> addWorkbook() = 0; // Workbooks.Add
    virtual void setVisible(bool visible) = 0;
};

class SpreadsheetFactory {
public:
    virtual ~SpreadsheetFactory() = default;
    // A new application object, or null when none is available.
    virtual std::unique_ptr<SpreadsheetApplication> create() = 0;
};

void ExportToSpreadsheet(const ListView &list, SpreadsheetFactory *factory, MessageService &messages,
                         EventPump &pump);

} // namespace octavane
