// What reads octavane-cli's inputs: the rows of a file, standard input or the
// arguments, one by one, handed to whatever turns them into output (the conversion of
// every row, or a set operation).
#pragma once

#include "cli/options.h"
#include "cli/output.h"
#include "lists/field_records.h"

#include <optional>
#include <string>
#include <string_view>

namespace octavane::cli {

class InputRows {
public:
    virtual ~InputRows() = default;
    // One line, or one argument, which is never skipped as empty.
    virtual void row(std::string_view bytes, std::string_view source, qint64 line, bool startOfInput,
                     bool argument = false) = 0;
    // A record of --input csv or tsv.
    virtual void record(const FieldRecord &record, std::string_view source) = 0;
    virtual void overlong(std::string_view source, qint64 line) = 0;
    // For what takes an input's bytes as they come, line ends and all (--rewrite),
    // instead of its rows: `end` after the last.
    virtual bool wantsBytes() const { return false; }
    virtual void bytes(std::string_view, QByteArrayView, bool) {}
};

// Reads one file, or standard input ("-"), by lines or by records (a UTF-16 file as
// UTF-8, except with --window); false when it cannot be read, or has no field of the
// name asked for, said on `err`.
bool ReadInput(const std::string &path, int in, const Options &options, InputRows &rows, Sink &err);

// FILE:LINE: [TAG][COLUMN: ]REASON[: 'TEXT'], escaped for a terminal.
void SayAt(Sink &diagnostics, std::string_view source, qint64 line, std::string_view tag, std::string_view column,
           std::string_view reason, const std::optional<std::string_view> &text);

// The writer of the output rows for these options: with --input, the records first.
std::unique_ptr<class Writer> MakeRowWriter(const Options &options, Sink &out);

// The set operations (set_run.cpp): whether they were asked for, and the run.
bool SetsAsked(const Options &options);
// Returns the exit status; on 2 the output is not to be kept.
int RunSets(const Options &options, int in, Sink &out, Sink &err);

} // namespace octavane::cli
