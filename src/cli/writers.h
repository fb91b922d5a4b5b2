// One writer per output format. A row comes as its cells, each one or two pieces of
// text written one after the other (a prefix and the address, say), so that no cell is
// copied together first.
#pragma once

#include "cli/options.h"
#include "cli/output.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavane::cli {

struct Cell {
    std::string_view head, tail;
    // Of letters, digits and . : / - [ ] only (the program's own text, or a text read as
    // an address): no format escapes or quotes anything in it.
    bool plain = false;
    bool empty() const { return head.empty() && tail.empty(); }
};

class Writer {
public:
    virtual ~Writer() = default;
    // With the input's records passed through, `record` is the input's header record,
    // written before the columns' names.
    virtual void header(std::string_view record) = 0;
    // errors: "COLUMN: REASON" or "REASON", for the formats that carry them.
    virtual void row(std::span<const Cell> cells, std::string_view file, qint64 line,
                     std::span<const std::string> errors) = 0;
    // Writes what is left; raises Failure when the device fails.
    virtual void finish() = 0;
    // Whether row() writes the errors it is given (else they need not be made).
    virtual bool carriesErrors() const { return false; }
};

// Whether each row's first cell is the input's record, and how tsv and csv write it:
// as it is when the input is in the output's syntax, else as one cell.
enum class InputRecord { Omitted, Verbatim, AsCell };

// The columns' names head the tsv and csv header lines and key the jsonl objects; the
// table format uses their headers. csvSafe: see AppendCsv. With the input record kept, jsonl writes
// the record as "record" and table as a column.
std::unique_ptr<Writer> MakeWriter(Format format, const std::vector<Column> &columns, bool header, Sink &out,
                                   bool csvSafe = false, InputRecord inputRecord = InputRecord::Omitted);

} // namespace octavane::cli
