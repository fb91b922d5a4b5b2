#include "cli.h"

#include "cli/discovery.h"
#include "cli/escape.h"
#include "cli/input_rows.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/rewrite.h"
#include "conversion/cryptopan.h"
#include "cli/writers.h"
#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "cli/cells.h"
#include "lists/expansion.h"
#include "lists/extraction.h"
#include "lists/field_records.h"
#include "lists/reading.h"
#include "lists/line_splitter.h"
#include "conversion/text_encoding.h"

#include <array>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace octavane::cli {
namespace {

constexpr qint64 kLineLimit = qint64(1) << 20;          // the default reading
constexpr qint64 kWindowLineLimit = qint64(256) << 20;  // --window

// Wires each input's texts to their rows: a line (trimmed), the addresses found in a
// line (--extract) or a record's field (--input) is read as an address, a network, a
// range or a text to decode; networks and ranges are expanded when asked; the cells
// go to the writer. Says what failed.
class Converter final : public InputRows, private CellComplaints {
public:
    // With a map, every address a row holds is replaced (--anonymize, --pseudonymize).
    Converter(const Options &options, Writer &writer, Sink &diagnostics, AddressMap *map)
        : options_(options), writer_(writer), diagnostics_(diagnostics), map_(map),
          cells_(options, options.input != InputSyntax::Lines), windowCells_(options.columns.size()),
          buffers_(options.columns.size()), general_(options.columns.size())
    {
        settings_.decode = options.decode;
        settings_.decodeSettings = options.decodeSettings;
        if (map)
            safe_.emplace(*map, options.decodeSettings, true, false);
    }

    void row(std::string_view bytes, std::string_view source, qint64 line, bool startOfInput, bool argument = false) override
    {
        errors_.clear();
        source_ = source;
        line_ = line;
        if (options_.window) {
            windowRow(ValidUtf8(bytes, spare_), bytes);
            return;
        }
        std::string_view raw = startOfInput ? WithoutUtf8Bom(bytes) : bytes;
        if (options_.extract) {
            FindAddresses(ValidUtf8(raw, spare_), options_.decode, words_);
            for (const std::string_view word : words_)
                read(word, word);
            return;
        }
        raw = TrimBlanks(raw);
        if (raw.empty() && !argument)
            return; // no row, but the line counts
        // A byte that is not UTF-8 is kept in the original cell, as U+FFFD, and refuses the line.
        if (!IsValidUtf8(raw))
            return refuse(raw, "not UTF-8", ValidUtf8(raw, spare_));
        read(raw, raw);
    }

    // The header's record goes to the writer's header.
    void record(const FieldRecord &record, std::string_view source) override
    {
        errors_.clear();
        source_ = source;
        line_ = record.line;
        const std::string_view raw = map_ ? safe(record.raw, safeRecord_) : std::string_view(record.raw);
        cells_.record(raw);
        if (record.header) {
            if (!headerWritten_)
                writer_.header(raw);
            headerWritten_ = true;
            return;
        }
        if (record.raw.empty())
            return; // an empty line: no row, as the plain reading skips it (often the file's last)
        const std::string_view value = TrimBlanks(record.value);
        if (!record.hasField)
            refuse(raw, "the record has no field " + Escaped(options_.field, kQuotedCharacters), std::string_view());
        else if (value.empty())
            refuse(value, "the field is empty");
        else if (!IsValidUtf8(value))
            refuse(value, "not UTF-8", ValidUtf8(value, spare_));
        else
            read(value, value);
    }

    void overlong(std::string_view source, qint64 line) override
    {
        std::fill(windowCells_.begin(), windowCells_.end(), Cell{});
        errors_.clear();
        source_ = source;
        line_ = line;
        const bool records = options_.input != InputSyntax::Lines;
        if (records)
            cells_.record({});
        const std::string_view reason = records          ? "record longer than 1 MiB"
                                        : options_.window ? "line longer than 256 MiB"
                                                          : "line longer than 1 MiB";
        if (options_.extract) { // no row, but a line that was not read is a failure all the same
            failed_ = true;
            if (!options_.quiet)
                say({}, {}, reason, std::nullopt);
            return;
        }
        fail({}, reason, std::nullopt);
        writer_.row(records ? cells_.refused({}, line) : std::span<const Cell>(windowCells_), source, line, errors_);
    }

    bool failed() const { return failed_; }

private:
    // One text, valid UTF-8: read, expanded when asked, and written. `raw` is what the
    // diagnostics quote.
    void read(std::string_view text, std::string_view raw)
    {
        raw_ = raw;
        ReadText(text, settings_, read_);
        switch (read_.is) {
        case TextReading::Is::Refused:
            if (!options_.decode && text.find(':') != std::string_view::npos
                && Decode(text, options_.decodeSettings).ok())
                read_.reason += "; an IPv6 address: --decode finds the IPv4 inside";
            return refuse(raw, read_.reason);
        case TextReading::Is::Range:
            if (!options_.expand)
                return refuse(raw, "a range: use --expand");
            return expand(raw);
        case TextReading::Is::Network:
            if (options_.expand)
                return expand(raw);
            break;
        case TextReading::Is::Address: break;
        }
        if (map_) { // the address replaced, and read again for the other columns
            mapped_.clear();
            if (!AppendMappedText(text, *map_, settings_.decodeSettings, mapped_))
                return refuse(raw, "no address to replace");
            text = mapped_;
            ReadText(text, settings_, read_);
            if (read_.is == TextReading::Is::Refused)
                return refuse(text, read_.reason);
        }
        writer_.row(cells_.read(text, read_.decoded, line_, *this), source_, line_, errors_);
        errors_.clear();
    }

    // One row for each address of a network or range, the address as its original.
    void expand(std::string_view raw)
    {
        AddressRun run(read_.first(), read_.last);
        if (!run.fits(options_.maxRows))
            return refuse(raw, "it would give " + std::to_string(run.size()) + " rows, more than --max-rows ("
                                   + std::to_string(options_.maxRows) + ")");
        Decoded address = read_.decoded;
        address.length = -1;
        char original[16];
        while (run.next(address.ipv4)) {
            if (map_)
                address.ipv4 = map_->ipv4(address.ipv4);
            raw_ = std::string_view(original, std::size_t(WriteDotted(address.ipv4, original) - original));
            writer_.row(cells_.read(raw_, address, line_, *this), source_, line_, errors_);
            errors_.clear();
        }
    }

    // A row with the original cell only; `original` is its text when not the one refused.
    void refuse(std::string_view raw, std::string_view reason, const std::optional<std::string_view> &original = std::nullopt)
    {
        fail({}, reason, raw);
        std::string_view shown = original.value_or(raw);
        if (map_) {
            safeText_.clear();
            shown = AppendMappedText(shown, *map_, settings_.decodeSettings, safeText_) ? std::string_view(safeText_)
                                                                                       : safe(shown, safeText_);
        }
        writer_.row(cells_.refused(shown, line_), source_, line_, errors_);
        errors_.clear();
    }

    void cellFailed(std::string_view column, std::string_view reason) override { fail(column, reason, raw_); }

    void warning(std::string_view column, std::string_view reason) override
    {
        if (!options_.quiet)
            say("warning: ", column, reason, std::nullopt);
    }

    // A form of an address read strictly, written into this column's buffer.
    Cell form(std::size_t c, std::string_view text, quint32 address)
    {
        const FormPieces pieces = SpellForm(options_.columns[c].form, text, address, options_.prefix, buffers_[c].data());
        return {pieces.head, pieces.tail};
    }

    // The batch window's cells for any text; the embeddings read it strictly. The
    // diagnostics quote the line's bytes, raw.
    void windowRow(std::string_view text, std::string_view raw)
    {
        quint32 common = 0;
        const bool isCommon = ReadCommonAddress(text, common);
        std::optional<std::optional<quint32>> strict;
        std::string strictReason;
        for (std::size_t c = 0; c < windowCells_.size(); ++c) {
            const Column &column = options_.columns[c];
            const FormInfo &info = Info(column.form);
            windowCells_[c] = {};
            if (column.kind != ColumnKind::Form) {
                continue; // the command line's own columns are not the window's
            } else if (info.embedding) {
                if (!strict)
                    strict = ReadStrictIPv4(text, strictReason);
                if (*strict)
                    windowCells_[c] = form(c, text, **strict);
                else
                    fail(info.name, strictReason, raw);
            } else if (isCommon || (info.form != AddressForm::Full && info.form != AddressForm::Shorthand)) {
                windowCells_[c] = form(c, text, common);
            } else {
                std::string &out = general_[c];
                out.clear();
                try {
                    AppendCompatibleFormOfText(info.form, text, out);
                    windowCells_[c] = {out, {}};
                } catch (const Failure &failure) {
                    fail(info.name, failure.description().toStdString(), raw);
                }
            }
        }
        writer_.row(windowCells_, source_, line_, errors_);
    }

    // Addresses found by --extract give rows without diagnostics, and never fail.
    void fail(std::string_view column, std::string_view reason, const std::optional<std::string_view> &text)
    {
        if (writer_.carriesErrors()) {
            std::string error(column);
            if (!column.empty())
                error += ": ";
            // The rows never show an address whole; the diagnostics, for whoever runs
            // the command, quote the input as it is.
            errors_.push_back(error.append(map_ ? safe(reason, safeReason_) : reason));
        }
        if (options_.extract)
            return;
        failed_ = true;
        if (!options_.quiet)
            say({}, column, reason, text);
    }

    void say(std::string_view tag, std::string_view column, std::string_view reason,
             const std::optional<std::string_view> &text)
    {
        SayAt(diagnostics_, source_, line_, tag, column, reason, text);
    }

    // A text with every address in it replaced, into `buffer`.
    std::string_view safe(std::string_view text, std::string &buffer)
    {
        buffer.clear();
        safe_->rewrite(text, buffer, removed_);
        return buffer;
    }

    const Options &options_;
    Writer &writer_;
    Sink &diagnostics_;
    AddressMap *map_;
    std::optional<LineRewriter> safe_;
    std::vector<LineRewriter::Removed> removed_;
    std::string mapped_, safeRecord_, safeText_, safeReason_;
    ReadingSettings settings_;
    TextReading read_;
    CellMaker cells_;
    std::vector<Cell> windowCells_;
    std::vector<std::array<char, kMaxFormBuffer>> buffers_;
    std::vector<std::string> general_;
    std::vector<std::string> errors_;
    std::vector<std::string_view> words_;
    std::string spare_;
    std::string_view source_, raw_;
    qint64 line_ = 0;
    bool headerWritten_ = false;
    bool failed_ = false;
};

void Complain(Sink &err, std::string_view what, std::string_view path, int error)
{
    err.append("octavane-cli: ");
    err.append(what);
    err.append(' ');
    err.append(Escaped(path));
    err.append(": ");
    err.append(Reason(error));
    err.append('\n');
    err.flush();
}

} // namespace

namespace {

// How a piece of a message is written: the program's own text as it is; the user's
// escaped for a terminal (a file name whole, a reason up to kQuotedCharacters), or
// quoted.
enum class Piece { Own, Source, Reason, Quoted };

// One callable of several lambdas.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// FILE:LINE: [TAG][COLUMN: ]REASON[: 'TEXT'], piece by piece, each to put(text, how), the
// line number to put(line).
template <class Put>
void PutMessage(Put put, std::string_view source, qint64 line, std::string_view tag, std::string_view column,
                std::string_view reason, const std::optional<std::string_view> &text)
{
    put(source, Piece::Source);
    put(":", Piece::Own);
    put(line);
    put(": ", Piece::Own);
    put(tag, Piece::Own);
    if (!column.empty()) {
        put(column, Piece::Own);
        put(": ", Piece::Own);
    }
    put(reason, Piece::Reason);
    if (text) {
        put(": ", Piece::Own);
        put(*text, Piece::Quoted);
    }
    put("\n", Piece::Own);
}

} // namespace

void SayAt(Sink &diagnostics, std::string_view source, qint64 line, std::string_view tag, std::string_view column,
           std::string_view reason, const std::optional<std::string_view> &text)
{
    std::string &d = diagnostics.buffer();
    // The common message, whose texts need no escape and are not cut, is put together
    // on the stack and appended at once (a refused line costs a message); any other is
    // written piece by piece with its escapes. Whether its pieces fit is known at once.
    char message[1024];
    const std::size_t textSize = text ? text->size() : 0;
    bool asIs = reason.size() <= kQuotedCharacters && textSize <= kQuotedCharacters
                && source.size() + tag.size() + column.size() + reason.size() + textSize + 64 <= sizeof message;
    char *end = message;
    const auto onStack = [&](std::string_view piece, Piece how) {
        if (how == Piece::Quoted)
            *end++ = '\'';
        if (how != Piece::Own)
            asIs = CopyIfWrittenAsIs(piece, end) && asIs;
        else if (!piece.empty()) // a piece never given has no address at all
            std::memcpy(end, piece.data(), piece.size());
        end += piece.size();
        if (how == Piece::Quoted)
            *end++ = '\'';
    };
    const auto numberOnStack = [&](qint64 number) { end = std::to_chars(end, message + sizeof message, number).ptr; };
    if (asIs)
        PutMessage(Overloaded{onStack, numberOnStack}, source, line, tag, column, reason, text);
    if (asIs) {
        d.append(message, std::size_t(end - message));
    } else {
        const auto escaped = [&d](std::string_view piece, Piece how) {
            switch (how) {
            case Piece::Own: d += piece; break;
            case Piece::Source: AppendEscaped(d, piece); break;
            case Piece::Reason: AppendEscaped(d, piece, kQuotedCharacters); break;
            case Piece::Quoted: AppendQuoted(d, piece); break;
            }
        };
        const auto number = [&d](qint64 n) {
            char digits[24];
            d.append(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits));
        };
        PutMessage(Overloaded{escaped, number}, source, line, tag, column, reason, text);
    }
    diagnostics.maybeFlush();
}

bool ReadInput(const std::string &path, int in, const Options &options, InputRows &converter, Sink &err)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? in : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Complain(err, "cannot read", path, errno);
        return false;
    }
    qint64 line = 0;
    BasicLineSplitter lines([&](QByteArrayView row) {
        ++line;
        converter.row(std::string_view(row.data(), std::size_t(row.size())), path, line, line == 1);
    });
    lines.setLimit(options.window ? kWindowLineLimit : kLineLimit, [&] { converter.overlong(path, ++line); });
    const bool records = options.input != InputSyntax::Lines;
    bool noField = false;
    FieldRecordSplitter fields(options.input == InputSyntax::Csv ? FieldSyntax::Csv : FieldSyntax::Tsv, options.field,
                               [&](const FieldRecord &record) {
        noField = noField || (record.header && !fields.fieldFound());
        if (!noField)
            converter.record(record, path);
    });
    fields.setLimit(kLineLimit, [&](qint64 at) { converter.overlong(path, at); });
    InputTranscoder transcoder;
    const bool whole = converter.wantsBytes();
    const auto feed = [&](QByteArrayView bytes) {
        if (whole)
            converter.bytes(path, bytes, false);
        else if (records)
            fields.feed(bytes);
        else
            lines.feed(bytes);
    };
    std::vector<char> buffer(std::size_t(64) << 10);
    bool ok = true;
    while (!noField) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            const QByteArrayView bytes(buffer.data(), qsizetype(n));
            feed(options.window ? bytes : transcoder.feed(bytes)); // --window reads as the batch window does
            continue;
        }
        if (n == 0)
            break;
        const int error = errno; // before any other call
        if (error == EINTR)
            continue;
        Complain(err, "cannot read", path, error);
        ok = false;
        break;
    }
    if (!noField) {
        if (!options.window)
            feed(transcoder.finish());
        if (whole)
            converter.bytes(path, {}, true);
        else if (records)
            fields.finish();
        else
            lines.finish();
    }
    if (!standardInput)
        ::close(fd);
    if (noField) {
        err.append("octavane-cli: no field " + Quoted(options.field) + " in the header of " + Escaped(path) + "\n");
        err.flush();
        return false;
    }
    return ok;
}

std::unique_ptr<Writer> MakeRowWriter(const Options &options, Sink &sink)
{
    const bool records = options.input != InputSyntax::Lines;
    const bool sameSyntax = options.format == (options.input == InputSyntax::Csv ? Format::Csv : Format::Tsv);
    return MakeWriter(options.format, options.columns, options.header, sink, options.csvSafe,
                      !records ? InputRecord::Omitted : sameSyntax ? InputRecord::Verbatim : InputRecord::AsCell);
}

namespace {

// Whether the caller ignores SIGPIPE: then a closed pipe is a failed write like any other.
bool callerIgnoresSigpipe = false;

// After standard output's reader has gone: ends quietly, as the signal would have,
// unless the caller ignores the signal.
void EndOnClosedPipe(const FdDevice &out)
{
    if (out.error() != EPIPE || callerIgnoresSigpipe)
        return;
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
}

// The size of the diagnostics' blocks: into a file of their own 1 MiB, as a file system
// takes each write at a cost that a million refused lines feel; to a terminal, a pipe or
// the rows' own file 64 KiB, so that they come as soon, and in the same order.
std::size_t DiagnosticsBlock(int out, int err)
{
    struct stat errors {}, rows {};
    if (::fstat(err, &errors) != 0 || !S_ISREG(errors.st_mode))
        return std::size_t(64) << 10;
    const bool shared = ::fstat(out, &rows) == 0 && rows.st_dev == errors.st_dev && rows.st_ino == errors.st_ino;
    return shared ? std::size_t(64) << 10 : std::size_t(1) << 20;
}

// Writes the whole text, or says why not.
bool WriteText(FdDevice &out, FdDevice &err, const std::string &text)
{
    if (out.write(text.data(), qint64(text.size())) == qint64(text.size()))
        return true;
    EndOnClosedPipe(out);
    const std::string message = "octavane-cli: cannot write standard output: " + out.errorString().toStdString() + "\n";
    err.write(message.data(), qint64(message.size()));
    return false;
}

// The map of --anonymize or --pseudonymize, none without them; nullopt when the key file
// cannot be used, with the reason said.
std::optional<std::unique_ptr<AddressMap>> MakeMap(const Options &options, Sink &err)
{
    if (options.anonymize)
        return std::make_unique<PrefixCut>(*options.anonymize);
    if (options.keyFile.empty())
        return std::unique_ptr<AddressMap>();
    std::string reason;
    std::unique_ptr<AddressMap> map = CryptoPan::FromKeyFile(options.keyFile, reason);
    if (map)
        return map;
    err.append("octavane-cli: cannot use the key file " + Escaped(options.keyFile) + ": " + reason + "\n");
    err.flush();
    return std::nullopt;
}

int Convert(const Options &options, int in, FdDevice &out, Sink &err)
{
    const auto map = MakeMap(options, err);
    if (!map)
        return 2;
    RowOutput output(out, options.output);
    Sink &sink = output.sink();
    if (SetsAsked(options)) {
        const int status = RunSets(options, in, sink, err);
        if (status != 2)
            output.commit();
        return status;
    }
    const bool records = options.input != InputSyntax::Lines;
    const std::unique_ptr<Writer> writer = MakeRowWriter(options, sink);
    Converter converter(options, *writer, err, map->get());
    std::optional<LogRewriter> rewriter;
    if (options.rewrite)
        rewriter.emplace(options, **map, sink, err);
    else if (!records) // else the input's header record heads the output
        writer->header({});
    bool unreadable = false;
    qint64 position = 0;
    for (const Input &input : options.inputs) {
        if (input.file && rewriter)
            unreadable |= !ReadInput(input.value, in, options, *rewriter, err);
        else if (input.file)
            unreadable |= !ReadInput(input.value, in, options, converter, err);
        else if (rewriter) // an argument is a line of its own
            rewriter->line("args", ++position, input.value);
        else
            converter.row(input.value, "args", ++position, false, true);
    }
    err.flush();
    if (rewriter)
        sink.flush();
    else
        writer->finish();
    if (unreadable)
        return 2; // the -o file stays as it was: the temporary file goes with `output`
    output.commit();
    return converter.failed() || (rewriter && rewriter->failed()) ? 1 : 0;
}

} // namespace

int Run(int argc, char **argv, int in, int out, int err)
{
    // A closed pipe is seen as EPIPE: standard output's ends the program quietly, standard
    // error's loses the diagnostics only. A signal the caller ignores stays ignored.
    struct sigaction old {};
    callerIgnoresSigpipe = sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    std::signal(SIGPIPE, SIG_IGN);
    FdDevice output(out), errors(err);
    output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Usage: {
        const std::string message = "octavane-cli: " + parsed.error + "\nTry 'octavane-cli --help' for more information.\n";
        errors.write(message.data(), qint64(message.size()));
        return 2;
    }
    case ParsedCommandLine::Action::Help: return WriteText(output, errors, HelpText()) ? 0 : 2;
    case ParsedCommandLine::Action::Version: return WriteText(output, errors, VersionText()) ? 0 : 2;
    case ParsedCommandLine::Action::Run: break;
    }
    // Diagnostics are secondary: when they cannot be written, the rows go on.
    Sink diagnostics(errors, "standard error", DiagnosticsBlock(out, err));
    diagnostics.setLossy();
    std::string failure;
    try {
        if (parsed.options.discoverNat64)
            return PrintNat64Discovery(parsed.options, output, diagnostics);
        if (!parsed.options.nat64Auto)
            return Convert(parsed.options, in, output, diagnostics);
        Options options = parsed.options;
        return DiscoverNat64Prefixes(options, diagnostics) ? Convert(options, in, output, diagnostics) : 2;
    } catch (const Failure &f) {
        failure = f.description().toStdString();
    } catch (const std::bad_alloc &) {
        failure = "out of memory";
    }
    diagnostics.flush();
    EndOnClosedPipe(output);
    const std::string message = "octavane-cli: " + failure + "\n";
    errors.write(message.data(), qint64(message.size()));
    return 2;
}

} // namespace octavane::cli
