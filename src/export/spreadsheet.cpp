#include "spreadsheet.h"

#include "conversion/failure.h"

namespace octavane {
namespace {

std::unique_ptr<SpreadsheetApplication> createApplication(SpreadsheetFactory *factory)
{
    auto app = factory ? factory->create() : nullptr;
    if (!app)
        throw Failure(kSpreadsheetMissing);
    return app;
}

void writeRows(const ListView &list, Worksheet &sheet, EventPump &pump)
{
    const RowsUnchanged unchanged(list);
    const qint64 columns = list.columnCount();
    qint64 column = 1;
    for (qint64 c = 1; c <= columns; ++c) {
        pump();
        if (list.CellLength(1, c) != 0)
            sheet.setCellValue(1, column++, list.columnText(c));
    }
    const qint64 rows = list.Count();
    qint64 sheetRow = 2;
    for (qint64 r = 1; r <= rows; ++r, ++sheetRow) {
        pump();
        unchanged.check();
        if (!list.Item(r).Checked())
            continue;
        column = 1;
        for (qint64 c = 1; c <= columns; ++c) {
            pump();
            unchanged.check();
            QString value = list.Cell(r, c);
            if (value.isEmpty())
                continue;
            if (c >= 2)
                value.remove(u'=');
            sheet.setCellValue(sheetRow, column++, value);
        }
    }
}

} // namespace

void ExportToSpreadsheet(const ListView &list, SpreadsheetFactory *factory, MessageService &messages,
                         EventPump &pump)
{
    try {
        createApplication(factory).reset(); // only a test that one can be had
        if (list.Count() == 0)
            return;
        const auto app = createApplication(factory);
        const auto workbook = app->addWorkbook();
        app->setVisible(true);
        Worksheet &sheet = workbook->ActiveSheet();
        writeRows(list, sheet, pump);
        sheet.autofitColumns();
    } catch (...) {
        messages.showMessage(kSpreadsheetMissing, kAppTitle, MessageIcon::None);
    }
}

} // namespace octavane
