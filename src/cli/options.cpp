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
  --format FORMAT      tsv (default), csv, jsonl, table (the batch window's
                       saved-file layout), or lines (the whole lines --match keeps)
  --columns LIST       the columns to write, separated by commas (default:
                       original,full,short,dotfull,dotshort); see below
  --nat64-prefix PREFIX
                       the NAT64 prefix of the nat64 and ptr6 columns, one of the
                       RFC 6052 lengths 32, 40, 48, 56, 64, 96 (default 64:ff9b::/96);
                       repeatable: --decode reads under every one, the columns
                       write under the first
  --nat64-prefix auto  the network's own NAT64 prefixes, asked of its DNS64 (RFC
                       7050) before the first row; beside given prefixes too
  --discover-nat64     print the network's NAT64 prefixes and exit (see Discovery)
  --dns-server ADDRESS[:PORT]
                       ask this resolver (IPv4, or [IPv6]:PORT) instead of those
                       of /etc/resolv.conf
  --dns-timeout SECONDS
                       the most the discovery may take in all (default 2)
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
  --merge              the input as the fewest networks that cover it, IPv4 first
                       (see Address sets)
  --except FILE        the input's addresses less those in FILE (repeatable)
  --common FILE        the addresses both in the input and in FILE
  --compare FILE       the networks only in the input (side -) or only in FILE
                       (side +); status 0 when the two sets are equal, 1 when not
  --count              how many addresses and networks each family holds
  --as FORM            how a set is written: networks (default), ranges (A-B),
                       or addresses (at most --max-rows)
  --match FILE         keep the rows whose address lies in a network of FILE
  --no-match FILE      keep the rows whose address lies in none of FILE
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
  nat64       64:ff9b::c000:221 (and the --nat64-prefix prefixes; one under the
              local-use 64:ff9b:1::/48 only with its --nat64-prefix)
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

Address sets (--merge, --except, --common, --compare, --count, --as): every row is
an IPv4 or IPv6 address, network or range (2001:db8::/32, [2001:db8::1],
10.0.0.10-10.0.0.20); in the rows and in every FILE, '#' or ';' starts a comment
and a label may follow a TAB. A row that is none of these is said on standard error
and left out (status 1); a FILE that cannot be read is status 2. The result is the
fewest networks, IPv4 first, each family in address order, one a line without a
header, so that it can be read again; --columns makes each network a row of the
columns (an IPv6 network has its RFC 5952 text in original, no other column). With
--decode, IPv6 text with an IPv4 address inside counts as that IPv4 address;
without it IPv6 is IPv6, and ::192.0.2.5 is no IPv4 address.
  octavane-cli --merge -f allow.txt -f more.txt
  octavane-cli --merge --columns original,nat64 -f acl.txt   # its NAT64 twin
  octavane-cli --except blocked.txt -f allow.txt
  octavane-cli --common theirs.txt -f ours.txt
  octavane-cli --compare old.txt -f new.txt
  octavane-cli --count -f allow.txt
  octavane-cli --as ranges -f allow.txt
Sets that are too big for one run merge in shards:
  parallel --pipe octavane-cli --merge < big.txt | octavane-cli --merge

Matching (--match FILE, --no-match FILE): the input's rows whose address (or every
address of its network) lies in a network of FILE, or in none, are kept as they
are; the match column names the longest network of FILE that holds the address, or
the label after it. --format lines writes the whole lines (or records) instead,
as grep does: with --extract a line is kept when one of its addresses matches
(--no-match: when none does, or it has none).
  octavane-cli --match office.txt --extract --decode --format lines < auth.log
  octavane-cli --no-match allow.txt --columns original,class -f clients.txt

An input that starts with a UTF-16 byte-order mark is read as UTF-16 (but for
--window, which reads its bytes as the batch window does).

Reading with --window: exactly the batch window's results for any text. Every line
is a row, even an empty one, and a final LF adds one empty row; the compatible forms
are made from any text the window converts, and a form that cannot be made stays
empty with one line per column on standard error:
  FILE:LINE: COLUMN: REASON: 'TEXT'
The embeddings still read the text strictly. --format table --window is byte for
byte the batch window's saved file.

Discovery (--discover-nat64, --nat64-prefix auto): the resolver is asked for the
AAAA records of ipv4only.arpa, which a DNS64 makes from 192.0.0.170 and 192.0.0.171
under each of its prefixes (RFC 7050); a truncated answer is asked again over TCP, and
an answer with a CNAME or DNAME is refused. Each record gives the prefix in front of
the well-known address, at a length of RFC 6052; a record without one is ignored with
a line on standard error. --discover-nat64 writes one row per prefix, the columns
prefix and record (the AAAA record it was read from), and exits with 0 when it found
one, 1 when the network has no DNS64 and 2 when no resolver answered:
  $ octavane-cli --discover-nat64 --dns-server 192.0.2.53 --no-header
  64:ff9b:1:fffe::/64     64:ff9b:1:fffe:c0:0:aa00:0
--nat64-prefix auto that finds none stops before any row with status 2, or, beside a
prefix that was given, warns once and goes on with that one.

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
errors, files that cannot be read or written, and a lack of memory (--discover-nat64:
see Discovery). Diagnostics that cannot be written are lost without changing the
status. A signal ends the program as that signal does (130 for SIGINT in a shell).
)";

[[noreturn]] void Usage(const std::string &message) { throw UsageError{message}; }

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
            Usage("unknown column " + Quoted(name) + DidYouMean(name, names));
        }
        if (std::find(columns.begin(), columns.end(), *column) != columns.end())
            Usage("column " + Quoted(name) + " is named twice");
        columns.push_back(*column);
        if (comma == std::string_view::npos)
            return columns;
        start = comma + 1;
    }
}

const std::string &NotEmpty(const std::string &value, const char *usage)
{
    if (value.empty())
        Usage(usage);
    return value;
}

constexpr std::string_view kFormatNames[] = {"tsv", "csv", "jsonl", "table", "lines"}; // in the order of Format
constexpr std::string_view kAsNames[] = {"networks", "ranges", "addresses"};          // in the order of SetOptions::As

Format ParseFormat(const std::string &value)
{
    for (std::size_t i = 0; i < std::size(kFormatNames); ++i)
        if (value == kFormatNames[i])
            return Format(i);
    const std::string near = DidYouMean(value, kFormatNames);
    Usage("unknown format " + Quoted(value) + (near.empty() ? " (tsv, csv, jsonl, table or lines)" : near));
}

SetOptions::As ParseAs(const std::string &value)
{
    for (std::size_t i = 0; i < std::size(kAsNames); ++i)
        if (value == kAsNames[i])
            return SetOptions::As(i);
    Usage("unknown --as " + Quoted(value) + " (networks, ranges or addresses)");
}

// --common, --compare and --match name one FILE each, and --match or --no-match is one.
void SetFile(std::optional<std::string> &file, std::string_view option, const std::string &value)
{
    if (file)
        Usage("--" + std::string(option) + " is given twice");
    file = value;
}

// Seconds with up to three decimals, from 0.001 to 60.
std::chrono::milliseconds ParseSeconds(const std::string &text)
{
    long long ms = 0;
    int decimals = -1;
    for (const char c : text) {
        if (c == '.' && decimals < 0)
            decimals = 0;
        else if (c >= '0' && c <= '9' && decimals < 3 && ms <= 60000)
            ms = ms * 10 + (c - '0'), decimals += decimals >= 0;
        else
            Usage("--dns-timeout takes seconds from 0.001 to 60, not " + Quoted(text));
    }
    for (int d = std::max(decimals, 0); d < 3; ++d)
        ms *= 10;
    if (ms < 1 || ms > 60000 || text.starts_with('.') || text.ends_with('.'))
        Usage("--dns-timeout takes seconds from 0.001 to 60, not " + Quoted(text));
    return std::chrono::milliseconds(ms);
}

dns::Server ParseDnsServer(const std::string &value)
{
    std::string reason;
    const auto server = dns::ParseServer(value, reason);
    if (!server)
        Usage("bad DNS server " + Quoted(value) + ": " + Escaped(reason, kQuotedCharacters));
    return *server;
}

// "auto" marks where the network's prefixes go.
void AddNat64Prefix(const std::string &value, Options &o)
{
    if (value == "auto") {
        o.nat64Auto = o.nat64Auto.value_or(o.decodeSettings.nat64.size());
        return;
    }
    QString reason;
    const auto prefix = ParseNat64Prefix(QString::fromStdString(value), reason);
    if (!prefix)
        Usage("bad NAT64 prefix " + Quoted(value) + ": " + Escaped(reason.toStdString(), kQuotedCharacters));
    if (o.decodeSettings.nat64.empty())
        o.prefix = *prefix; // the columns write under the first one given
    o.decodeSettings.nat64.push_back(*prefix);
}

InputSyntax ParseInputSyntax(const std::string &value)
{
    if (value != "csv" && value != "tsv")
        Usage("unknown input " + Quoted(value) + " (csv or tsv)");
    return value == "csv" ? InputSyntax::Csv : InputSyntax::Tsv;
}

quint64 ParseMaxRows(const std::string &value)
{
    const bool digits = !value.empty() && value.size() <= 10 && value[0] != '0'
                        && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    const quint64 rows = digits ? std::stoull(value) : 0;
    if (rows == 0 || rows > (quint64(1) << 32))
        Usage("--max-rows takes a number from 1 to 4294967296, not " + Quoted(value));
    return rows;
}

// Every option with what it does to the parse: adding an option is adding its row.
using P = ParsedCommandLine;
using V = const std::string &;
constexpr OptionSpec kOptions[] = {
    {'f', "file", Takes::File, [](P &p, V v) { p.options.inputs.push_back({true, v}); }},
    {0, "format", Takes::Format, [](P &p, V v) { p.options.format = ParseFormat(v); p.formatGiven = true; }},
    {0, "columns", Takes::Columns, [](P &p, V v) { p.options.columns = ParseColumns(v); }},
    {0, "nat64-prefix", Takes::Prefix, [](P &p, V v) { AddNat64Prefix(v, p.options); }},
    {0, "window", Takes::Nothing, [](P &p, V) { p.options.window = true; }},
    {0, "no-header", Takes::Nothing, [](P &p, V) { p.options.header = false; }},
    {'o', "output", Takes::File, [](P &p, V v) { p.options.output = NotEmpty(v, "-o needs a file name"); }},
    {'q', "quiet", Takes::Nothing, [](P &p, V) { p.options.quiet = true; }},
    {'h', "help", Takes::Nothing, [](P &p, V) { p.action = P::Action::Help; }},
    {0, "version", Takes::Nothing, [](P &p, V) { p.action = P::Action::Version; }},
    {0, "csv-safe", Takes::Nothing, [](P &p, V) { p.options.csvSafe = true; }},
    {0, "decode", Takes::Nothing, [](P &p, V) { p.options.decode = true; }},
    {0, "6rd", Takes::Text, [](P &p, V v) {
         std::string reason;
         p.options.decodeSettings.sixRd = ParseSixRdDomain(v, reason);
         if (!p.options.decodeSettings.sixRd)
             Usage("bad 6rd domain " + Quoted(v) + ": " + Escaped(reason, kQuotedCharacters));
     }},
    {0, "warn", Takes::Nothing, [](P &p, V) { p.options.warn = true; }},
    {0, "expand", Takes::Nothing, [](P &p, V) { p.options.expand = true; }},
    {0, "max-rows", Takes::Text, [](P &p, V v) { p.options.maxRows = ParseMaxRows(v); }},
    {0, "input", Takes::Text, [](P &p, V v) { p.options.input = ParseInputSyntax(v); }},
    {0, "field", Takes::Text, [](P &p, V v) { p.options.field = NotEmpty(v, "--field needs a name or a number"); }},
    {0, "extract", Takes::Nothing, [](P &p, V) { p.options.extract = true; }},
    {0, "discover-nat64", Takes::Nothing, [](P &p, V) { p.options.discoverNat64 = true; }},
    {0, "dns-server", Takes::Text, [](P &p, V v) { p.options.dnsServer = ParseDnsServer(v); }},
    {0, "dns-timeout", Takes::Text, [](P &p, V v) { p.options.dnsTimeout = ParseSeconds(v); }},
    {0, "merge", Takes::Nothing, [](P &p, V) { p.options.sets.merge = true; }},
    {0, "except", Takes::File, [](P &p, V v) { p.options.sets.except.push_back(v); }},
    {0, "common", Takes::File, [](P &p, V v) { SetFile(p.options.sets.common, "common", v); }},
    {0, "compare", Takes::File, [](P &p, V v) { SetFile(p.options.sets.compare, "compare", v); }},
    {0, "count", Takes::Nothing, [](P &p, V) { p.options.sets.count = true; }},
    {0, "as", Takes::As, [](P &p, V v) { p.options.sets.as = ParseAs(v), p.options.sets.asGiven = true; }},
    {0, "match", Takes::File, [](P &p, V v) { SetFile(p.options.sets.match, "match", v); }},
    {0, "no-match", Takes::File, [](P &p, V v) {
         SetFile(p.options.sets.match, "no-match", v);
         p.options.sets.noMatch = true;
     }},
};

// The set operations that go together, and their columns: a set result is a plain list
// of its original texts (no header, so that it can be read again) unless --columns
// says otherwise; --compare adds the side.
void SettleSets(Options &o)
{
    const SetOptions &s = o.sets;
    if (s.match && s.results())
        Usage("--match and --no-match keep input rows: they take no --merge, --except, --common, --compare, --count or --as");
    if (s.compare && (!s.except.empty() || s.common || s.count))
        Usage("--compare compares the input with FILE as it is: it takes no --except, --common or --count");
    if ((s.match || s.results()) && (o.window || o.expand))
        Usage("the set operations take no --window or --expand");
    if (o.format == Format::Lines && !s.match)
        Usage("--format lines writes the lines that --match or --no-match keep");
    if (!s.results() || !o.columns.empty())
        return;
    o.columns = {FormColumn(AddressForm::Original)};
    if (s.compare)
        o.columns.insert(o.columns.begin(), OwnColumn(ColumnKind::Side));
    o.header = false;
}

// The options that only make sense together, and the columns and format they imply.
void Settle(Options &o, bool formatGiven)
{
    SettleSets(o);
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
    if ((o.dnsServer || o.dnsTimeout != dns::kDefaultTimeout) && !o.nat64Auto && !o.discoverNat64)
        Usage("--dns-server and --dns-timeout need --nat64-prefix auto or --discover-nat64");
    if (o.discoverNat64 && !o.inputs.empty())
        Usage("--discover-nat64 reads no addresses or files");
    const bool columnsGiven = !o.columns.empty(); // ParseColumns never gives an empty list
    if (!columnsGiven) {
        if (o.decode)
            o.columns = {FormColumn(AddressForm::Original), OwnColumn(ColumnKind::Kind), OwnColumn(ColumnKind::Ipv4)};
        else
            for (const FormInfo &form : CompatibleForms())
                o.columns.push_back(FormColumn(form.form));
    }
    if (o.extract && !columnsGiven && !o.sets.results()) { // the line and the address found come first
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
std::span<const std::string_view> AsNames() { return kAsNames; }

ParsedCommandLine ParseCommandLine(const std::vector<std::string_view> &arguments)
{
    ParsedCommandLine parsed;
    Options &o = parsed.options;
    o.prefix = WellKnownPrefix();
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
                spec->apply(parsed, value);
                if (parsed.action != ParsedCommandLine::Action::Run)
                    return parsed; // --help, --version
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
                    spec->apply(parsed, value);
                    if (parsed.action != ParsedCommandLine::Action::Run)
                        return parsed;
                }
            }
        }
        Settle(o, parsed.formatGiven);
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
