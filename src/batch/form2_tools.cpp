// The input list's "Decode IPv6 Rows" and "Expand Networks": each builds the list anew
// (list_tools.h) from the rows ToolRows chooses, puts it in place in one step and says
// in one message what it did; so does "Remove Duplicate Rows", over the whole list.
#include "form2.h"

#include "batch/list_tools.h"
#include "shell/copy_as.h"
#include "shell/error_report.h"

namespace octavane {

void Form2::DecodeIpv6Rows()
{
    Steps s(*platform_.messages, locations::form2Decode);
    ListModel &model = ListView1->model();
    RowStore rows;
    DecodedRows done;
    const bool built = s.run(100, [&] {
        const DecodeSettings settings = WindowDecodeSettings(platform_);
        rows = model.store().emptyLike();
        done = DecodeRows(model.store(), ToolRows(ListView1->selectedRanges()), settings, rows);
    });
    if (!built)
        return; // the list stays as it was
    if (done.changed > 0)
        s.run(102, [&] { model.replaceRows(std::move(rows)); });
    s.run(104, [&] { platform_.messages->showMessage(DecodedMessage(done), kAppTitle, MessageIcon::None); });
}

void Form2::ExpandNetworks()
{
    Steps s(*platform_.messages, locations::form2Expand);
    ListModel &model = ListView1->model();
    RowStore rows;
    ExpandedRows done;
    bool selected = false;
    const bool built = s.run(100, [&] {
        const RowRanges chosen = ToolRows(ListView1->selectedRanges());
        selected = !chosen.empty();
        rows = model.store().emptyLike();
        done = ExpandRows(model.store(), chosen, rows);
    });
    if (!built)
        return; // the list stays as it was
    // Without an expanded row the new list is the old one, row for row.
    // The rows the selected rows became stay selected, the first with the focus frame.
    if (done.expanded > 0)
        s.run(102, [&] {
            model.replaceRows(std::move(rows));
            ListView1->selectRanges(done.chosenAfter);
        });
    s.run(104, [&] {
        QHash<qint64, QString> marks;
        for (const auto &[row, addresses] : done.stayed)
            marks.insert(row, StayedReason(addresses));
        if (!marks.isEmpty())
            model.setMarks(std::move(marks));
    });
    s.run(106, [&] {
        platform_.messages->showMessage(ExpandedMessage(done, model.store(), selected), kAppTitle, MessageIcon::None);
    });
}

void Form2::RemoveDuplicateRows()
{
    Steps s(*platform_.messages, locations::form2Duplicates);
    ListModel &model = ListView1->model();
    RowStore rows;
    DuplicateRows done;
    const bool built = s.run(100, [&] {
        rows = model.store().emptyLike();
        done = octavane::RemoveDuplicateRows(model.store(), rows);
    });
    if (!built)
        return; // the list stays as it was
    if (done.removed > 0)
        s.run(102, [&] { model.replaceRows(std::move(rows)); });
    s.run(104, [&] { platform_.messages->showMessage(DuplicatesMessage(done), kAppTitle, MessageIcon::None); });
}

} // namespace octavane
