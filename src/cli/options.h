// octavane-cli's command line, parsed in-process into Options: no output, no exit.
#pragma once

#include "conversion/embeddings.h"
#include "conversion/forms.h"

#include <optional>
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
    std::optional<std::string> output;
    Nat64Prefix prefix;
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Usage } action = Action::Run;
    Options options;
    std::string error; // for Usage
};

// The arguments without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &arguments);

std::string HelpText();
std::string VersionText();

} // namespace octavane::cli
