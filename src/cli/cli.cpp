#include "cli.h"

#include "cli/columns.h"
#include "conversion/failure.h"
#include "lists/file_access.h"
#include "lists/layouts.h"
#include "lists/records.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace octavane::cli {
namespace {

enum class Format { Tsv, Csv, Jsonl, Table };

constexpr char kUsageHint[] = "Try 'octavane-cli --help' for more information.\n";

const char kHelp[] = R"(Usage: octavane-cli [OPTIONS] [ADDRESS...]
Writes IPv4 addresses as IPv6 text: the IPv4-compatible address in its full and
shorthand forms, and both with the IPv4 part in dot notation, as the batch window
of Octavane does.

  -f, --file FILE      read addresses from FILE, one per line (repeatable; '-' is
                       standard input)
  --format FORMAT      tsv (default), csv, jsonl, or table (the batch window's
                       saved-file layout)
  --columns LIST       comma-separated: original,full,short,dotfull,dotshort
                       (default: these five), and the embeddings mapped,
                       mappedhex,6to4,nat64,rfc5952,ptr4,ptr6
  --nat64-prefix PREFIX
                       the NAT64 prefix of the nat64 and ptr6 columns, one of the
                       RFC 6052 lengths 32, 40, 48, 56, 64, 96 (default 64:ff9b::/96)
  --no-header          leave out the header line (tsv, csv)
  -o, --output FILE    write to FILE (replaced atomically) instead of standard output
  -q, --quiet          no diagnostics on standard error
  -h, --help           show this help and exit
  --version            show the version and exit

With neither addresses nor -f, addresses are read from standard input. Inputs are
read in the order given; put -- before addresses that begin with '-'. Lines end at CR LF, CR or LF; every line is a row, even an
empty one; a final CR LF or CR adds no row, a final LF adds one empty row. Text is
UTF-8; bytes that are not UTF-8 become U+FFFD.

Every cell is what the batch window shows for the same text: a form that cannot be
made stays empty, and each such step gives one line on standard error:
  FILE:LINE: COLUMN: REASON: 'TEXT'
FILE is '-' for standard input and 'args' for addresses given as arguments.

The embeddings read each address strictly: four decimal numbers 0 to 255 of one to
three digits, separated by dots, nothing else; a row they refuse leaves their cells
empty, with the reason as REASON. They are: mapped, the IPv4-mapped address
(::ffff:192.0.2.33) and mappedhex its hexadecimal spelling (::ffff:c000:221); 6to4,
the site's 6to4 prefix (2002:c000:221::/48); nat64, the address under the NAT64
prefix as RFC 6052 embeds it; rfc5952, the IPv4-compatible address as RFC 5952 text
(::c000:221); ptr4 and ptr6, the reverse names of the address and of its NAT64
address. RFC 6052 keeps addresses that are not global out of the well-known prefix
64:ff9b::/96; octavane-cli writes them all the same.

Formats: tsv has LF line ends, with TAB, LF, CR and backslash in a text written as
\t, \n, \r and \\. csv follows RFC 4180 (quoted where needed, CR LF line ends).
jsonl writes one object per row with the columns as keys and "file", "line" and
"errors". tsv, csv and jsonl stream with constant memory; table needs the column
widths first, so it holds all rows in memory before it writes anything.

Exit status: 0 when every row converted, 1 when some row failed, 2 for usage errors
or files that cannot be read or written.
)";

Nat64Prefix WellKnownPrefix()
{
    QString reason;
    return *ParseNat64Prefix(kWellKnownNat64Prefix, reason);
}

struct Options {
    struct Input {
        bool argument;
        std::string value; // the address, or the file path
    };
    std::vector<Input> inputs;
    Format format = Format::Tsv;
    std::vector<int> columns = DefaultColumns();
    bool header = true;
    bool quiet = false;
    std::optional<std::string> output;
    Nat64Prefix prefix = WellKnownPrefix();
};

struct UsageError {
    std::string message;
};

std::vector<int> ParseColumns(std::string_view list)
{
    std::vector<int> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view name = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const int column = ColumnByName(name);
        if (column < 0)
            throw UsageError{"unknown column '" + std::string(name) + "'"};
        columns.push_back(column);
        if (comma == std::string_view::npos)
            return columns;
        start = comma + 1;
    }
}

// Returns nullopt when --help or --version was answered.
std::optional<Options> ParseOptions(int argc, char **argv, std::FILE *out)
{
    Options options;
    bool onlyAddresses = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos)
                return std::string(arg.substr(eq + 1));
            if (i + 1 >= argc)
                throw UsageError{"option '" + std::string(arg) + "' needs an argument"};
            return argv[++i];
        };
        auto is = [&](std::string_view shortName, std::string_view longName) {
            return arg == shortName || arg == longName || (arg.starts_with(longName) && arg.size() > longName.size()
                                                           && arg[longName.size()] == '=' && !longName.empty());
        };
        if (onlyAddresses || !arg.starts_with('-') || arg == "-") {
            options.inputs.push_back({true, std::string(arg)});
        } else if (arg == "--") {
            onlyAddresses = true;
        } else if (is("-h", "--help")) {
            std::fputs(kHelp, out);
            return std::nullopt;
        } else if (arg == "--version") {
            std::fputs("octavane-cli 1.1.0\n", out);
            return std::nullopt;
        } else if (is("-f", "--file")) {
            options.inputs.push_back({false, value()});
        } else if (is("", "--format")) {
            const std::string name = value();
            if (name == "tsv") options.format = Format::Tsv;
            else if (name == "csv") options.format = Format::Csv;
            else if (name == "jsonl") options.format = Format::Jsonl;
            else if (name == "table") options.format = Format::Table;
            else throw UsageError{"unknown format '" + name + "' (tsv, csv, jsonl or table)"};
        } else if (is("", "--columns")) {
            options.columns = ParseColumns(value());
        } else if (is("", "--nat64-prefix")) {
            const std::string text = value();
            QString reason;
            const auto prefix = ParseNat64Prefix(QString::fromStdString(text), reason);
            if (!prefix)
                throw UsageError{"bad NAT64 prefix '" + text + "': " + reason.toStdString()};
            options.prefix = *prefix;
        } else if (arg == "--no-header") {
            options.header = false;
        } else if (is("-o", "--output")) {
            options.output = value();
        } else if (is("-q", "--quiet")) {
            options.quiet = true;
        } else {
            throw UsageError{"unknown option '" + std::string(arg) + "'"};
        }
    }
    if (options.inputs.empty())
        options.inputs.push_back({false, "-"});
    return options;
}

// Where the output goes: standard output, or a file replaced atomically at the end.
class Output {
public:
    Output(std::FILE *out, const std::optional<std::string> &path) : out_(out)
    {
        if (path) {
            path_ = QString::fromLocal8Bit(path->c_str());
            file_ = std::make_unique<QSaveFile>();
            OpenForReplace(*file_, path_);
        }
        buffer_.reserve(kLayoutBlockBytes + 4096);
    }
    std::string &buffer() { return buffer_; }
    void maybeFlush()
    {
        if (buffer_.size() >= kLayoutBlockBytes)
            flush();
    }
    void write(std::string_view block)
    {
        if (file_) {
            WriteAll(*file_, block, path_);
        } else if (std::fwrite(block.data(), 1, block.size(), out_) != block.size()) {
            throw Failure(QStringLiteral("cannot write to standard output: ") + QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    void flush()
    {
        write(buffer_);
        buffer_.clear();
    }
    void finish()
    {
        flush();
        if (file_)
            CommitReplace(*file_, path_);
        else if (std::fflush(out_) != 0)
            throw Failure(QStringLiteral("cannot write to standard output: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }

private:
    std::FILE *out_;
    QString path_;
    std::unique_ptr<QSaveFile> file_;
    std::string buffer_;
};

void AppendTsv(std::string_view text, std::string &out)
{
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; })) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\\': out.append("\\\\"); break;
        default: out.push_back(c);
        }
    }
}

void AppendCsv(std::string_view text, std::string &out)
{
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (const char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void AppendJson(std::string_view text, std::string &out)
{
    out.push_back('"');
    if (std::all_of(text.begin(), text.end(), [](char c) { return c != '"' && c != '\\' && (c & 0xE0) != 0; })) {
        out.append(text).push_back('"');
        return;
    }
    for (const char c : text) {
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
                out.append(escape);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

class Converter {
public:
    Converter(const Options &options, Output &output, std::FILE *err)
        : options_(options), output_(output), err_(err)
    {
        if (options.format == Format::Table) {
            for (std::size_t c = 0; c < options.columns.size(); ++c) {
                table_.addColumn();
                headers_.append(AllColumns()[std::size_t(options.columns[c])].tableHeader);
            }
        }
        cells_.resize(options.columns.size());
        input_.setNat64Prefix(options.prefix);
    }

    void header()
    {
        if (!options_.header || (options_.format != Format::Tsv && options_.format != Format::Csv))
            return;
        std::string &out = output_.buffer();
        for (std::size_t c = 0; c < options_.columns.size(); ++c) {
            if (c > 0)
                out.push_back(options_.format == Format::Tsv ? '\t' : ',');
            out.append(AllColumns()[std::size_t(options_.columns[c])].name);
        }
        out.append(options_.format == Format::Tsv ? "\n" : "\r\n");
    }

    // One row: its text as read, the input's name and the row's line number.
    void row(QByteArrayView bytes, bool firstOfInput, std::string_view source, qint64 line)
    {
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        if (ascii) {
            input_.set(std::string_view(bytes.data(), std::size_t(bytes.size())));
        } else {
            // The first row keeps a byte-order mark as its first character.
            const QString text = firstOfInput ? DecodeUtf8(bytes) : QString::fromUtf8(bytes);
            input_.set(text.toStdString());
        }
        errors_.clear();
        for (std::size_t c = 0; c < options_.columns.size(); ++c) {
            cells_[c].clear();
            std::string reason;
            if (!input_.compute(options_.columns[c], cells_[c], reason)) {
                cells_[c].clear();
                errors_.push_back(std::string(AllColumns()[std::size_t(options_.columns[c])].name) + ": " + reason);
                failed_ = true;
                if (!options_.quiet) {
                    diagnostics_.append(source).append(":").append(std::to_string(line)).append(": ");
                    diagnostics_.append(errors_.back()).append(": '").append(input_.text()).append("'\n");
                }
            }
        }
        write(source, line);
        if (diagnostics_.size() > (64 << 10))
            flushDiagnostics();
    }

    void finish()
    {
        flushDiagnostics();
        if (options_.format == Format::Table) {
            std::string &out = output_.buffer();
            RenderLayout(table_, headers_, LayoutWidths(table_, &headers_), Layout::File, [] {},
                         [&](std::string_view block) { output_.write(block); }, out);
            out.append("\r\n");
        }
        output_.finish();
    }

    void flushDiagnostics()
    {
        std::fwrite(diagnostics_.data(), 1, diagnostics_.size(), err_);
        diagnostics_.clear();
    }

    bool failed() const { return failed_; }

private:
    void write(std::string_view source, qint64 line)
    {
        std::string &out = output_.buffer();
        switch (options_.format) {
        case Format::Tsv:
        case Format::Csv:
            for (std::size_t c = 0; c < cells_.size(); ++c) {
                if (options_.format == Format::Tsv) {
                    if (c > 0)
                        out.push_back('\t');
                    AppendTsv(cells_[c], out);
                } else {
                    if (c > 0)
                        out.push_back(',');
                    AppendCsv(cells_[c], out);
                }
            }
            out.append(options_.format == Format::Tsv ? "\n" : "\r\n");
            break;
        case Format::Jsonl:
            out.push_back('{');
            for (std::size_t c = 0; c < cells_.size(); ++c) {
                AppendJson(AllColumns()[std::size_t(options_.columns[c])].name, out);
                out.push_back(':');
                AppendJson(cells_[c], out);
                out.push_back(',');
            }
            out.append("\"file\":");
            AppendJson(source, out);
            out.append(",\"line\":").append(std::to_string(line)).append(",\"errors\":[");
            for (std::size_t e = 0; e < errors_.size(); ++e) {
                if (e > 0)
                    out.push_back(',');
                AppendJson(errors_[e], out);
            }
            out.append("]}\n");
            break;
        case Format::Table: {
            const qint64 r = table_.appendRow(QString());
            for (std::size_t c = 0; c < cells_.size(); ++c)
                if (!cells_[c].empty())
                    table_.setCell(r, int(c), DecodeUtf8(QByteArrayView(cells_[c].data(), qsizetype(cells_[c].size()))));
            table_.setChecked(r, true);
            return;
        }
        }
        output_.maybeFlush();
    }

    const Options &options_;
    Output &output_;
    std::FILE *err_;
    RowInput input_;
    std::vector<std::string> cells_;
    std::vector<std::string> errors_;
    std::string diagnostics_;
    RowStore table_;
    QStringList headers_;
    bool failed_ = false;
};

// Reads one file (or standard input) through the record splitter; false when it
// cannot be read.
bool ReadInput(const std::string &path, std::FILE *in, Converter &converter, std::FILE *err)
{
    const bool standardInput = path == "-";
    std::FILE *file = standardInput ? in : std::fopen(path.c_str(), "rb");
    converter.flushDiagnostics(); // messages in the order things happened
    if (!file) {
        std::fprintf(err, "octavane-cli: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string source = standardInput ? "-" : path;
    qint64 line = 0;
    BasicRecordSplitter splitter([&](QByteArrayView row) {
        ++line;
        converter.row(row, line == 1, source, line);
    });
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file);
        if (n > 0)
            splitter.feed(QByteArrayView(buffer.data(), qsizetype(n)));
        if (n < buffer.size()) {
            if (std::ferror(file)) {
                converter.flushDiagnostics();
                std::fprintf(err, "octavane-cli: cannot read %s: %s\n", source.c_str(), std::strerror(errno));
                ok = false;
            }
            break;
        }
    }
    splitter.finish();
    if (!standardInput)
        std::fclose(file);
    return ok;
}

} // namespace

int Run(int argc, char **argv, std::FILE *in, std::FILE *out, std::FILE *err)
{
    std::signal(SIGPIPE, SIG_DFL); // a closed pipe ends the program quietly
    std::optional<Options> options;
    try {
        options = ParseOptions(argc, argv, out);
    } catch (const UsageError &usage) {
        std::fprintf(err, "octavane-cli: %s\n%s", usage.message.c_str(), kUsageHint);
        return 2;
    }
    if (!options)
        return 0;
    bool unreadable = false;
    try {
        Output output(out, options->output);
        Converter converter(*options, output, err);
        converter.header();
        qint64 position = 0;
        for (const Options::Input &input : options->inputs) {
            if (input.argument) {
                const QByteArray text = QByteArray::fromStdString(input.value);
                converter.row(text, true, "args", ++position);
            } else if (!ReadInput(input.value, in, converter, err)) {
                unreadable = true;
            }
        }
        converter.finish();
        if (unreadable)
            return 2;
        return converter.failed() ? 1 : 0;
    } catch (const Failure &failure) {
        std::fprintf(err, "octavane-cli: %s\n", failure.description().toLocal8Bit().constData());
        return 2;
    }
}

} // namespace octavane::cli
