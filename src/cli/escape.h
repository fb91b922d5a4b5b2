// How a text is written into each output: TSV, CSV and JSON escapes, terminal-safe
// diagnostics, and UTF-8 made valid. Each writes into a Sink in pieces, so a text of any
// length passes without a second copy of itself.
#pragma once

#include "cli/output.h"

#include <string>
#include <string_view>

namespace octavane::cli {

// TAB, LF, CR and backslash as \t, \n, \r and \\.
void AppendTsv(Sink &out, std::string_view text);
// RFC 4180: quoted when the text holds a comma, a quote, CR or LF; alone is true for
// the only cell of a row, which is quoted when empty so that readers keep the row.
// A cell of two pieces is quoted as one.
void AppendCsv(Sink &out, std::string_view head, std::string_view tail, bool alone);
// A JSON string of valid UTF-8 text, quotes included; the body alone without them.
void AppendJson(Sink &out, std::string_view text);
void AppendJsonBody(Sink &out, std::string_view text);
// For diagnostics on a terminal: control characters (C0, DEL, C1), backslashes and
// bytes that are not UTF-8 as escapes (\e, \n, \x9b, \\), so a text can neither drive
// the terminal nor start a line of its own.
void AppendDiagnostic(Sink &out, std::string_view text);

// The text as valid UTF-8: itself when it is, otherwise decoded with U+FFFD for what
// is not UTF-8 (as the batch window reads it) into spare, which is returned.
std::string_view ValidUtf8(std::string_view text, std::string &spare);
bool IsValidUtf8(std::string_view text);

} // namespace octavane::cli
