#include "options.h"

#include "cli/escape.h"
#include "cli/nearest.h"

#include <algorithm>

#ifndef OCTAVANE_VERSION
#error "OCTAVANE_VERSION is set by the build from the project's version"
#endif

namespace octavane::cli {
namespace {

struct UsageError {
    std::string message;
};

const char kHelpStart[] = R"(Usage: octavane-cli [OPTIONS] [ADDRESS...]
Writes IPv4 addresses as IPv6 text: the IPv4-compatible address in its full and
shorthand forms, both with the IPv4 part in dot notation, and the other ways of
embedding an IPv4 address in IPv6.

  -f, --file FILE      read addresses from FILE, one per line (repeatable; '-' is
                       standard input)
  --format FORMAT      tsv (default), csv, jsonl, or table (the batch window's
                       saved-file layout)
  --columns LIST       the columns to write, separated by commas (default:
                       original,full,short,dotfull,dotshort); see below
  --nat64-prefix PREFIX
                       the NAT64 prefix of the nat64 and ptr6 columns, one of the
                       RFC 6052 lengths 32, 40, 48, 56, 64, 96 (default 64:ff9b::/96);
                       repeatable: --decode reads under every one, the columns
                       write under the first
  --decode             read IPv6 addresses, IPv6 networks and reverse names and
                       find the IPv4 address inside (see Decoding)
  --6rd PREFIX6/LEN,PREFIX4/LEN
                       with --decode: a 6rd domain (RFC 5969), its 6rd prefix and
                       the IPv4 prefix its customers share
  --warn               warn where a column's embedding is not meant for the
                       address (nat64 under 64:ff9b::/96, 6to4 and the compatible
                       forms of addresses that are not global)
  --expand             one row per address of each network and range
  --max-rows N         with --expand, refuse a network or range of more than N
                       addresses (default 65536, at most 4294967296)
  --input SYNTAX       csv or tsv: read one field of each record (see --field)
  --field FIELD        the field to read, by its name in the header or by its
                       number from 1
  --extract            find every address inside lines of free text
  --window             read every text as the batch window does (see below)
  --no-header          leave out the header line (tsv, csv)
  --csv-safe           start a csv cell that begins with =, +, -, @, TAB or CR
                       with ' so that a spreadsheet does not run it as a formula
  -o, --output FILE    write to FILE, replaced atomically, instead of standard
                       output ('-'); FILE stays as it was when the call fails or
                       is interrupted (see below)
  -q, --quiet          no diagnostics on standard error
  -h, --help           show this help and exit
  --version            show the version and exit

With neither addresses nor -f, addresses are read from standard input. Inputs are
read in the order given; '-' among the addresses is standard input; put -- before
addresses that begin with '-'. Short options may be bundled (-qf FILE, -fFILE).

Columns:
)";

const char kHelpEnd[] = R"(
Reading (the default, for scripts): lines end at CR LF, CR or LF; a final line end
adds no row. Blanks and tabs around an address are ignored, and lines that are empty
then are skipped (they still count for line numbers); a byte-order mark at the start
of an input is ignored. Every other line must be an IPv4 address: four numbers 0 to
255 of one to three digits, without leading zeros, separated by dots. A line that is
not, or that holds bytes that are not UTF-8 ("not UTF-8"), keeps only its original
cell and gives one line on standard error:
  FILE:LINE: REASON: 'TEXT'
An address given as an argument is never skipped: an empty one is refused. A line
longer than 1 MiB is refused the same way, without being kept.

Networks and ranges: a line A.B.C.D/N is a network (no host bits set); each column
writes the network's form, the first address's text with its length (192.0.2.0/24
is ::ffff:192.0.2.0/120 in mapped, 2002:c000:200::/40 in 6to4); ptr4 and ptr6 write
the network's reverse zone when it has one. A line A-B is a range, refused unless
--expand is given. --expand writes one row per address of a network or range, in
order, and refuses one that would give more than --max-rows rows.

Decoding (--decode): each line may be an IPv6 address (in brackets with a port too),
an IPv6 network, an ip6.arpa or in-addr.arpa name, or an IPv4 address; the columns
kind, ipv4, server and port say what is inside, and every other column writes the
IPv4 address found. The kinds, checked in this order:
  ipv4        192.0.2.33
  ptr4        33.2.0.192.in-addr.arpa
  nat64       64:ff9b::c000:221 (and the --nat64-prefix prefixes, 64:ff9b:1::/48)
  6rd         2001:db8:2100::1 with --6rd 2001:db8::/32,192.0.2.0/24
  mapped      ::ffff:192.0.2.33
  translated  ::ffff:0:192.0.2.33
  compatible  ::192.0.2.33
  teredo      2001:0:4136:e378:8000:63bf:3fff:fdd2 (192.0.2.45; server
              65.54.227.120, port 40000)
  6to4        2002:c000:221::1
  isatap      fe80::5efe:192.0.2.33
A text without an IPv4 inside (2001:db8::1, ::1) keeps only its original cell and
gives one line on standard error with the reason.

CSV and TSV (--input csv|tsv --field FIELD): the first record is the header. Each
record's field is read as a line would be, and the output is the record, byte for
byte with its quoting, followed by the columns (in the input's format unless
--format says otherwise; csv writes a tsv record and tsv a csv record as one cell;
--csv-safe guards a csv record's fields too). A record without the field is refused
and kept as it is.

Extracting (--extract): every IPv4 address inside each line (with --decode, IPv6
addresses too) gives a row with the columns line and original first, or exactly
the columns --columns names. A line without an address gives nothing, and the
status is 0 whenever the input could be read.

An input that starts with a UTF-16 byte-order mark is read as UTF-16 (but for
--window, which reads its bytes as the batch window does).

Reading with --window: exactly the batch window's results for any text. Every line
is a row, even an empty one, and a final LF adds one empty row; the compatible forms
are made from any text the window converts, and a form that cannot be made stays
empty with one line per column on standard error:
  FILE:LINE: COLUMN: REASON: 'TEXT'
The embeddings still read the text strictly. --format table --window is byte for
byte the batch window's saved file.

FILE is '-' for standard input and 'args' for addresses given as arguments. In
every message, text that comes from the user is escaped: control characters and
backslashes as \e, \n, \x1f, \\; a byte that is not UTF-8 as \xff; the C1 controls,
the bidirectional controls and marks (U+061C, U+200E, U+200F, U+202A-U+202E,
U+2066-U+2069) and U+FEFF as \u009b, \u202e, \ufeff. A quoted TEXT longer than 256
characters is cut and followed by its length: '1.2.3…' (200,000,000 bytes).
Text is UTF-8; each byte that is not UTF-8 becomes U+FFFD in the output.

RFC 6052 keeps addresses that are not global out of the well-known prefix
64:ff9b::/96; octavane-cli writes them all the same.

Formats: tsv has LF line ends, with TAB, LF, CR and backslash in a text written as
\t, \n, \r and \\. csv follows RFC 4180 (quoted where needed, CR LF line ends).
jsonl writes one object per row with the columns as keys and "file", "line" (the
line column's number) and "errors". tsv, csv and jsonl stream with constant
memory; table needs the column widths first, so it holds all rows in memory before
it writes anything. With --csv-safe, csv writes the cells of a list from an
untrusted source so that a spreadsheet opens them as text; the cells then differ
from the list.

-o writes a temporary file beside FILE and renames it over FILE at the end. When
the call fails, or SIGINT, SIGTERM or SIGHUP ends it, the temporary file is removed
and FILE stays as it was. A symbolic link FILE is followed (once, at the start): the
file it points to is replaced and the link stays; a link that points nowhere is
refused. Other hard links to FILE keep the old content.

Exit status: 0 when every row converted, 1 when some row did not, 2 for usage
errors, files that cannot be read or written, and a lack of memory. Diagnostics
that cannot be written are lost without changing the status. A signal ends the
program as that signal does (130 for SIGINT in a shell).
)";

[[noreturn]] void Usage(std::string message) { throw UsageError{std::move(message)}; }

Nat64Prefix WellKnownPrefix()
{
    QString reason;
    return *ParseNat64Prefix(kWellKnownNat64Prefix, reason);
}

std::vector<Column> ParseColumns(std::string_view list)
{
    std::vector<Column> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view name = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const Column *column = FindColumn(name);
        if (!column) {
            std::vector<std::string_view> names;
            for (const Column &c : Columns())
                names.push_back(c.name);
            throw UsageError{"unknown column " + Quoted(name) + DidYouMean(name, names)};
        }
        if (std::find(columns.begin(), columns.end(), *column) != columns.end())
            throw UsageError{"column " + Quoted(name) + " is named twice"};
        columns.push_back(*column);
        if (comma == std::string_view::npos)
            return columns;
        start = comma + 1;
    }
}

constexpr OptionSpec kOptions[] = {
    {'f', "file", Takes::File},           {0, "format", Takes::Format},    {0, "columns", Takes::Columns},
    {0, "nat64-prefix", Takes::Text},     {0, "window", Takes::Nothing},   {0, "no-header", Takes::Nothing},
    {'o', "output", Takes::File},         {'q', "quiet", Takes::Nothing},  {'h', "help", Takes::Nothing},
    {0, "version", Takes::Nothing},       {0, "csv-safe", Takes::Nothing}, {0, "decode", Takes::Nothing},
    {0, "6rd", Takes::Text},              {0, "warn", Takes::Nothing},     {0, "expand", Takes::Nothing},
    {0, "max-rows", Takes::Text},         {0, "input", Takes::Text},       {0, "field", Takes::Text},
    {0, "extract", Takes::Nothing},
};

constexpr std::string_view kFormatNames[] = {"tsv", "csv", "jsonl", "table"};

// Applies one option; returns false for --help and --version, which end the parse.
bool Apply(const OptionSpec &option, const std::string &value, ParsedCommandLine &parsed)
{
    Options &o = parsed.options;
    const std::string_view name = option.longName;
    if (name == "help" || name == "version") {
        parsed.action = name == "help" ? ParsedCommandLine::Action::Help : ParsedCommandLine::Action::Version;
        return false;
    }
    if (name == "file") {
        o.inputs.push_back({true, value});
    } else if (name == "format") {
        if (value == "tsv") o.format = Format::Tsv;
        else if (value == "csv") o.format = Format::Csv;
        else if (value == "jsonl") o.format = Format::Jsonl;
        else if (value == "table") o.format = Format::Table;
        else if (const std::string near = DidYouMean(value, kFormatNames); !near.empty())
            throw UsageError{"unknown format " + Quoted(value) + near};
        else throw UsageError{"unknown format " + Quoted(value) + " (tsv, csv, jsonl or table)"};
    } else if (name == "columns") {
        o.columns = ParseColumns(value);
    } else if (name == "nat64-prefix") {
        QString reason;
        const auto prefix = ParseNat64Prefix(QString::fromStdString(value), reason);
        if (!prefix)
            throw UsageError{"bad NAT64 prefix " + Quoted(value) + ": " + Escaped(reason.toStdString(), kQuotedCharacters)};
        if (o.decodeSettings.nat64.empty())
            o.prefix = *prefix; // the columns write under the first one given
        o.decodeSettings.nat64.push_back(*prefix);
    } else if (name == "decode") {
        o.decode = true;
    } else if (name == "6rd") {
        std::string reason;
        o.decodeSettings.sixRd = ParseSixRdDomain(value, reason);
        if (!o.decodeSettings.sixRd)
            Usage("bad 6rd domain " + Quoted(value) + ": " + Escaped(reason, kQuotedCharacters));
    } else if (name == "warn") {
        o.warn = true;
    } else if (name == "expand") {
        o.expand = true;
    } else if (name == "max-rows") {
        const bool digits = !value.empty() && value.size() <= 10 && value[0] != '0'
                            && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        o.maxRows = digits ? std::stoull(value) : 0;
        if (o.maxRows == 0 || o.maxRows > (quint64(1) << 32))
            Usage("--max-rows takes a number from 1 to 4294967296, not " + Quoted(value));
    } else if (name == "input") {
        if (value == "csv") o.input = InputSyntax::Csv;
        else if (value == "tsv") o.input = InputSyntax::Tsv;
        else Usage("unknown input " + Quoted(value) + " (csv or tsv)");
    } else if (name == "field") {
        if (value.empty())
            Usage("--field needs a name or a number");
        o.field = value;
    } else if (name == "extract") {
        o.extract = true;
    } else if (name == "window") {
        o.window = true;
    } else if (name == "no-header") {
        o.header = false;
    } else if (name == "output") {
        if (value.empty())
            throw UsageError{"-o needs a file name"};
        o.output = value;
    } else if (name == "csv-safe") {
        o.csvSafe = true;
    } else if (name == "quiet") {
        o.quiet = true;
    }
    return true;
}

// The options that only make sense together, and the columns and format they imply.
void Settle(Options &o, bool columnsGiven, bool formatGiven)
{
    if (o.window && (o.decode || o.expand || o.extract || o.input != InputSyntax::Lines))
        Usage("--window reads as the batch window does: it takes no --decode, --expand, --input or --extract");
    if (o.input == InputSyntax::Lines && !o.field.empty())
        Usage("--field needs --input csv or --input tsv");
    if (o.input != InputSyntax::Lines && o.field.empty())
        Usage("--input csv and --input tsv need --field NAME or --field N");
    if (o.input != InputSyntax::Lines && std::any_of(o.inputs.begin(), o.inputs.end(), [](const Input &i) { return !i.file; }))
        Usage("--input reads files: name them with -f (or '-' for standard input)");
    if (o.extract && o.input != InputSyntax::Lines)
        Usage("--extract reads lines of text: it takes no --input csv or tsv");
    if (o.decodeSettings.sixRd && !o.decode)
        Usage("--6rd needs --decode");
    if (!columnsGiven) {
        if (o.decode)
            o.columns = {FormColumn(AddressForm::Original), OwnColumn(ColumnKind::Kind), OwnColumn(ColumnKind::Ipv4)};
        else
            for (const FormInfo &form : CompatibleForms())
                o.columns.push_back(FormColumn(form.form));
    }
    if (o.extract && !columnsGiven) { // the line and the address found come first
        std::erase_if(o.columns, [](const Column &c) {
            return c.kind == ColumnKind::Line || c == FormColumn(AddressForm::Original);
        });
        o.columns.insert(o.columns.begin(), {OwnColumn(ColumnKind::Line), FormColumn(AddressForm::Original)});
    }
    if (!formatGiven && o.input != InputSyntax::Lines)
        o.format = o.input == InputSyntax::Csv ? Format::Csv : Format::Tsv;
}

} // namespace

std::span<const OptionSpec> OptionTable() { return kOptions; }
std::span<const std::string_view> FormatNames() { return kFormatNames; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &arguments)
{
    ParsedCommandLine parsed;
    Options &o = parsed.options;
    o.prefix = WellKnownPrefix();
    bool columnsGiven = false, formatGiven = false;
    try {
        bool onlyAddresses = false;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const std::string_view arg = arguments[i];
            const auto next = [&](std::string_view option) -> std::string {
                if (i + 1 >= arguments.size())
                    throw UsageError{"option " + Quoted(option) + " needs an argument"};
                return std::string(arguments[++i]);
            };
            if (onlyAddresses || !arg.starts_with('-')) {
                o.inputs.push_back({false, std::string(arg)});
            } else if (arg == "-") {
                o.inputs.push_back({true, "-"});
            } else if (arg == "--") {
                onlyAddresses = true;
            } else if (arg.starts_with("--")) {
                const std::size_t eq = arg.find('=');
                const std::string_view name = arg.substr(2, eq == std::string_view::npos ? eq : eq - 2);
                const auto spec = std::find_if(std::begin(kOptions), std::end(kOptions),
                                               [&](const OptionSpec &s) { return s.longName == name; });
                if (spec == std::end(kOptions))
                    throw UsageError{"unknown option " + Quoted("--" + std::string(name))};
                if (spec->takes == Takes::Nothing && eq != std::string_view::npos)
                    throw UsageError{"option " + Quoted("--" + std::string(name)) + " takes no argument"};
                const std::string value = spec->takes == Takes::Nothing ? std::string()
                                          : eq != std::string_view::npos ? std::string(arg.substr(eq + 1))
                                                                         : next(arg);
                columnsGiven |= name == "columns";
                formatGiven |= name == "format";
                if (!Apply(*spec, value, parsed))
                    return parsed;
            } else {
                // Short options, bundled: -qf FILE, -fFILE.
                for (std::size_t k = 1; k < arg.size(); ++k) {
                    const auto spec = std::find_if(std::begin(kOptions), std::end(kOptions),
                                                   [&](const OptionSpec &s) { return s.shortName == arg[k]; });
                    const std::string option{'-', arg[k]};
                    if (spec == std::end(kOptions))
                        throw UsageError{"unknown option " + Quoted(option)};
                    std::string value;
                    if (spec->takes != Takes::Nothing) {
                        value = k + 1 < arg.size() ? std::string(arg.substr(k + 1)) : next(option);
                        k = arg.size();
                    }
                    if (!Apply(*spec, value, parsed))
                        return parsed;
                }
            }
        }
        Settle(o, columnsGiven, formatGiven);
    } catch (const UsageError &usage) {
        parsed.action = ParsedCommandLine::Action::Usage;
        parsed.error = usage.message;
        return parsed;
    }
    if (o.inputs.empty())
        o.inputs.push_back({true, "-"});
    return parsed;
}

std::string HelpText()
{
    std::string text = kHelpStart;
    for (const Column &column : Columns()) {
        std::string line = "  " + std::string(column.name);
        line.resize(std::max<std::size_t>(line.size() + 1, 13), ' ');
        text += line + std::string(column.help) + "\n";
    }
    return text + kHelpEnd;
}

std::string VersionText() { return "octavane-cli " OCTAVANE_VERSION "\n"; }

} // namespace octavane::cli
