#include "batch_run.h"

#include "conversion/mapip.h"
#include "shell/error_report.h"

namespace octavane {

void RunBatch(const ListView &input, ListView &results, MessageService &messages)
{
    Steps s(messages, locations::form2Convert);
    s.run(100, [&] { results.Clear(); });
    qint64 count = 0;
    s.run(104, [&] { count = input.Count(); });
    const RowStore &in = input.model().store();
    ListModel &out = results.model();
    const bool addressRows = out.store().hasAddressColumns();
    Quietly([&] { out.reserveRows(count); });
    for (qint64 row = 1; row <= count; ++row) {
        // The common text, "d.d.d.d", cannot fail: its row is made in one go.
        std::string_view ascii;
        quint32 address = 0;
        if (addressRows && row <= in.rows() && in.asciiText(row - 1, ascii) && ReadCommonAddress(ascii, address)) {
            s.run(108, [&] { out.appendAddressRow(ascii, address); });
            continue;
        }
        QString text;
        ListItem item;
        s.run(106, [&] { text = input.Item(row).Text(); });
        s.run(108, [&] { item = results.Add(text); });
        s.run(110, [&] { item.setSubItems(1, IPv6Full(text)); });
        s.run(114, [&] { item.setSubItems(2, IPv6Shorthand(text)); });
        s.run(116, [&] { item.setSubItems(3, DotNotationFull(text)); });
        s.run(118, [&] { item.setSubItems(4, DotNotationShorthand(text)); });
    }
    s.run(122, [&] { messages.showMessage(QStringLiteral("Done."), kAppTitle, MessageIcon::None); });
}

} // namespace octavane
