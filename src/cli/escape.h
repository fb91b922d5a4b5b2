// How a text is written into each output: TSV, CSV and JSON escapes, terminal-safe
// messages, and UTF-8 made valid. The output escapes write into a Sink in pieces, so a
// text of any length passes without a second copy of itself; a message quotes at most
// kQuotedCharacters of a text.
#pragma once

#include "cli/output.h"

#include <string>
#include <string_view>

namespace octavane::cli {

// TAB, LF, CR and backslash as \t, \n, \r and \\.
void AppendTsv(Sink &out, std::string_view text);
// RFC 4180: quoted when the text holds a comma, a quote, CR or LF; alone is true for
// the only cell of a row, which is quoted when empty so that readers keep the row.
// A cell of two pieces is quoted as one. With safe, a cell that a spreadsheet would run
// as a formula (it starts with =, +, -, @, TAB or CR) gets a ' in front.
void AppendCsv(Sink &out, std::string_view head, std::string_view tail, bool alone, bool safe = false);
// A record of a CSV input, as it is; with `safe`, each of its fields that a spreadsheet
// would run as a formula gets a ' in front (inside its quotes), as AppendCsv does.
void AppendCsvRecord(Sink &out, std::string_view record, bool safe);
// A JSON string of valid UTF-8 text, quotes included; the body alone without them.
void AppendJson(Sink &out, std::string_view text);
void AppendJsonBody(Sink &out, std::string_view text);

// Text from the user on its way to a terminal, in every message: control characters,
// backslashes and bytes that are not UTF-8 as escapes (\e, \n, \x1f, \\, \xff for a byte
// that is not UTF-8), and the C1 controls, the bidirectional controls and U+FEFF as
// \u009b, \u202e, \ufeff, so that a text can neither drive the terminal, reorder a line
// nor start a line of its own. At most maxCharacters of the text are written, then "…"
// and true.
constexpr std::size_t kQuotedCharacters = 256;
bool AppendEscaped(std::string &out, std::string_view text, std::size_t maxCharacters = std::string::npos);
std::string Escaped(std::string_view text, std::size_t maxCharacters = std::string::npos);
// Copies the text to `to`, which has room for it, and says whether AppendEscaped writes
// it as it is (printable ASCII but the backslash); else what was copied is of no use.
bool CopyIfWrittenAsIs(std::string_view text, char *to);
// 'TEXT' escaped; when longer than kQuotedCharacters, cut and followed by its length:
// '1.2.3…' (200,000,000 bytes).
void AppendQuoted(std::string &out, std::string_view text);
std::string Quoted(std::string_view text);


} // namespace octavane::cli
