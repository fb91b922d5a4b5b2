// A spreadsheet application that records what the export asks of it: every call as a
// line of text, and the cells as written. Creation and cell writes can be made to fail.
#pragma once

#include "export/spreadsheet.h"

#include <QStringList>

#include <map>
#include <stdexcept>

namespace octavane::testing {

class RecordingSpreadsheet : public SpreadsheetFactory {
public:
    QStringList calls;
    std::map<std::pair<qint64, qint64>, QString> cells;
    qint64 writes = 0;
    bool fitted = false;
    int creations = 0;
    int failAtCreation = 0; // the creation (from 1) that gives no application; 0: none
    bool throwOnCell = false;

    std::unique_ptr<SpreadsheetApplication> create() override
    {
        ++creations;
        calls << "create";
        if (creations == failAtCreation)
            return nullptr;
        return std::make_unique<App>(*this);
    }

private:
    struct Sheet : Worksheet {
        RecordingSpreadsheet &r;
        explicit Sheet(RecordingSpreadsheet &rr) : r(rr) {}
        void setCellValue(qint64 row, qint64 column, const QString &text) override
        {
            if (r.throwOnCell)
                throw std::runtime_error("automation call failed");
            ++r.writes;
            r.cells[{row, column}] = text;
            r.calls << QStringLiteral("Cells(%1,%2)=%3").arg(row).arg(column).arg(text);
        }
        void autofitColumns() override
        {
            r.fitted = true;
            r.calls << "Columns.Autofit";
        }
    };
    struct Book : Workbook {
        Sheet sheet;
        explicit Book(RecordingSpreadsheet &r) : sheet(r) {}
        Worksheet &ActiveSheet() override { return sheet; }
    };
    struct App : SpreadsheetApplication {
        RecordingSpreadsheet &r;
        explicit App(RecordingSpreadsheet &rr) : r(rr) {}
        ~App() override { r.calls << "release application"; }
        std::unique_ptr<Workbook> addWorkbook() override
        {
            r.calls << "Workbooks.Add";
            return std::make_unique<Book>(r);
        }
        void setVisible(bool visible) override { r.calls << QStringLiteral("Visible=%1").arg(visible); }
    };
};

} // namespace octavane::testing
