// Any list of texts and ticks through the spreadsheet export's layout, recorded by a
// fake object model and compared with the sheet layout computed directly.
#include "export/spreadsheet.h"
#include "fuzz_input.h"
#include "tests/support/recording_spreadsheet.h"

#include <cstdlib>
#include <map>

using namespace octavane;

namespace {

using Sheet = std::map<std::pair<qint64, qint64>, QString>;

class NoMessages : public MessageService {
public:
    void showMessage(const QString &, const QString &, MessageIcon) override { std::abort(); }
    QString inputBox(const QString &, const QString &, const QString &) override { return {}; }
};

Sheet reference(const fuzz::Table &t)
{
    Sheet sheet;
    if (t.rows.empty())
        return sheet;
    qint64 column = 1;
    for (qsizetype c = 0; c < t.headers.size(); ++c)
        if (!t.rows[0][c].isEmpty())
            sheet[{1, column++}] = t.headers[c];
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        if (!t.ticks[r])
            continue;
        column = 1;
        for (qsizetype c = 0; c < t.headers.size(); ++c) {
            QString value = t.rows[r][c];
            if (value.isEmpty())
                continue;
            if (c > 0)
                value.remove(u'=');
            sheet[{qint64(r) + 2, column++}] = value;
        }
    }
    return sheet;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::App();
    fuzz::Input in(data, size);
    const fuzz::Table table = fuzz::ReadTable(in);
    ListView list;
    fuzz::Fill(list, table);
    testing::RecordingSpreadsheet recorder;
    NoMessages messages;
    EventPump pump;
    ExportToSpreadsheet(list, &recorder, messages, pump);
    // No cell is written twice, and the sheet holds exactly the expected layout.
    if (recorder.writes != qint64(recorder.cells.size()) || recorder.cells != reference(table)
        || recorder.fitted != !table.rows.empty())
        std::abort();
    return 0;
}
