// octavane-cli's command line, parsed in-process into Options: no output, no exit.
#pragma once

#include "conversion/embeddings.h"
#include "conversion/forms.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavane::cli {

enum class Format { Tsv, Csv, Jsonl, Table };

struct Input {
    bool file = false;  // a file path ("-" is standard input), else an address
    std::string value;
};

struct Options {
    std::vector<Input> inputs; // standard input when none is given
    Format format = Format::Tsv;
    std::vector<AddressForm> columns;
    bool header = true;
    bool quiet = false;
    bool window = false;       // read every text as the batch window does
    bool csvSafe = false;      // CSV cells that a spreadsheet would run as formulas start with '
    std::optional<std::string> output; // "-" is standard output
    Nat64Prefix prefix;
};

// What an option takes: nothing, or a value of some kind (which tells a shell what to
// complete after it).
enum class Takes { Nothing, Text, File, Format, Columns };

struct OptionSpec {
    char shortName; // 0 for none
    std::string_view longName;
    Takes takes;
};

// Every option, the parser's and the shell completion's one table.
std::span<const OptionSpec> OptionTable();
// The names --format accepts.
std::span<const std::string_view> FormatNames();

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Usage } action = Action::Run;
    Options options;
    std::string error; // for Usage, with the user's text escaped for a terminal
};

// The arguments without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &arguments);

std::string HelpText();
std::string VersionText();

} // namespace octavane::cli
