// octavane-cli's command line, parsed in-process into Options: no output, no exit.
#pragma once

#include "cli/columns.h"
#include "conversion/decode.h"
#include "conversion/embeddings.h"
#include "lists/dns_client.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavane::cli {

enum class Format { Tsv, Csv, Jsonl, Table, Lines }; // lines: --match's whole lines

struct Input {
    bool file = false;  // a file path ("-" is standard input), else an address
    std::string value;
};

// Where the texts of an input come from: its lines, or one field of its records.
enum class InputSyntax { Lines, Csv, Tsv };

// The set operations: what is done with the input's set, and how a result is written.
struct SetOptions {
    bool merge = false;
    bool count = false;
    std::vector<std::string> except;   // --except FILE...
    std::optional<std::string> common; // --common FILE
    std::optional<std::string> compare;
    std::optional<std::string> match;  // --match FILE or --no-match FILE
    bool noMatch = false;
    enum class As { Networks, Ranges, Addresses } as = As::Networks;
    bool asGiven = false;
    // Whether the input is read as a set and a set is written (all but --match).
    bool results() const { return merge || count || !except.empty() || common || compare || asGiven; }
};

struct Options {
    std::vector<Input> inputs; // standard input when none is given
    Format format = Format::Tsv;
    std::vector<Column> columns;
    bool header = true;
    bool quiet = false;
    bool window = false;       // read every text as the batch window does
    bool csvSafe = false;      // CSV cells that a spreadsheet would run as formulas start with '
    std::optional<std::string> output; // "-" is standard output
    Nat64Prefix prefix;        // the nat64 and ptr6 columns write under it
    bool decode = false;       // read IPv6 text and reverse names for the IPv4 inside
    DecodeSettings decodeSettings;
    bool warn = false;         // warn where an embedding is not meant for the address
    bool expand = false;       // one row per address of a network or range
    quint64 maxRows = 65536;   // the most rows one network or range may give
    InputSyntax input = InputSyntax::Lines;
    std::string field;         // --field: a name or a 1-based number
    bool extract = false;      // find the addresses inside lines of free text
    SetOptions sets;
    // --nat64-prefix auto: the network's prefixes (RFC 7050) go among the given ones at
    // this place, found before the first row.
    std::optional<std::size_t> nat64Auto;
    bool discoverNat64 = false; // print the network's prefixes and exit
    std::optional<dns::Server> dnsServer; // else the system's resolvers
    std::chrono::milliseconds dnsTimeout = dns::kDefaultTimeout;
};

// What an option takes: nothing, or a value of some kind (which tells a shell what to
// complete after it).
enum class Takes { Nothing, Text, File, Format, Columns, As, Prefix };

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Usage } action = Action::Run;
    Options options;
    std::string error;        // for Usage, with the user's text escaped for a terminal
    bool formatGiven = false; // else a csv or tsv input sets the format
};

struct OptionSpec {
    char shortName; // 0 for none
    std::string_view longName;
    Takes takes;
    // What the option does to the parse, given its value (empty for Takes::Nothing);
    // a wrong value throws the usage error that the parse reports.
    void (*apply)(ParsedCommandLine &parsed, const std::string &value);
};

// Every option, the parser's and the shell completion's one table.
std::span<const OptionSpec> OptionTable();
// The names --format accepts, and --as.
std::span<const std::string_view> FormatNames();
std::span<const std::string_view> AsNames();

// The arguments without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &arguments);

std::string HelpText();
std::string VersionText();

} // namespace octavane::cli
