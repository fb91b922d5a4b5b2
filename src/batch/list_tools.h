// The input list's tools that rewrite rows: "Decode IPv6 Rows" and "Expand Networks"
// read the chosen rows (every row when none is chosen) and build the list anew in one
// pass into a store the list then takes in one step, so a million rows cost no repaint
// per row. Also Check List's reason for a network or a range. No widgets here.
#pragma once

#include "conversion/decode.h"
#include "lists/expansion.h"
#include "lists/row_store.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace octavane {

// Rows as (first, last) offsets, in order and apart; empty for every row.
using RowRanges = std::vector<std::pair<qint64, qint64>>;

// The rows a list tool acts on: the selected rows when there are several, else every
// row, since a right-click selects the row under the pointer.
RowRanges ToolRows(const RowRanges &selected);
// A tool's menu caption: "Decode IPv6 Rows (all 1,000,000)", "Expand Networks (12 selected)".
QString ToolCaption(const QString &name, const RowRanges &chosen, qint64 rows);

struct DecodedRows {
    qint64 read = 0;    // the chosen rows
    qint64 changed = 0; // rows that became the IPv4 address or network inside
    qint64 noIpv4 = 0;  // rows with no IPv4 inside
};
// A chosen row that holds an IPv6 address or network, or a reverse name, with an IPv4
// address inside becomes that address ("192.0.2.33") or network ("192.0.2.0/24"); IPv4
// rows and the others stay as they are. `out` comes from rows.emptyLike().
DecodedRows DecodeRows(const RowStore &rows, const RowRanges &chosen, const DecodeSettings &settings,
                       RowStore &out);
QString DecodedMessage(const DecodedRows &done);

// The most addresses one row may give, and one expansion in all.
inline constexpr quint64 kMaxRowAddresses = kDefaultMaxRows;
inline constexpr quint64 kMaxExpandedAddresses = quint64(1) << 24;

struct ExpandedRows {
    qint64 read = 0;       // the chosen rows
    qint64 expanded = 0;   // rows that became their addresses
    quint64 addresses = 0; // the addresses they became (or would have, when tooMany)
    // Rows that would give more than kMaxRowAddresses: their offset in the new list and
    // how many addresses they hold.
    std::vector<std::pair<qint64, quint64>> stayed;
    bool tooMany = false;  // more than kMaxExpandedAddresses in all: nothing was built
    RowRanges chosenAfter; // the rows the chosen rows became in the new list (none when none was chosen)
};
// A chosen row that holds a network ("192.0.2.0/24") or a range ("10.0.0.10-10.0.0.20")
// becomes one row per address, in place and in order; blanks and tabs around the text
// are allowed. `out` comes from rows.emptyLike().
ExpandedRows ExpandRows(const RowStore &rows, const RowRanges &chosen, RowStore &out);
// `out` is the new list; `selected` says whether rows were chosen.
QString ExpandedMessage(const ExpandedRows &done, const RowStore &out, bool selected);
// The reason a row that stayed is marked with.
QString StayedReason(quint64 addresses);

struct DuplicateRows {
    qint64 read = 0;    // the rows of the list
    qint64 removed = 0; // rows whose text an earlier row has
};
// "Remove Duplicate Rows": a row whose text is the same as an earlier row's goes; the
// first stays and the order is kept. `out` comes from rows.emptyLike(). Linear in the
// rows: one hash of each text.
DuplicateRows RemoveDuplicateRows(const RowStore &rows, RowStore &out);
QString DuplicatesMessage(const DuplicateRows &done);

// Check List's reason for a row the run fails on: an IPv6 address or network with an
// IPv4 inside says that Decode IPv6 Rows finds it, a network or a range that Expand
// Networks lists its addresses; any other row, ConversionProblem's reason.
std::optional<QString> ListRowProblem(const QString &text, const DecodeSettings &settings);

} // namespace octavane
