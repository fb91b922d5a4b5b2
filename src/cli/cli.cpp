#include "cli.h"

#include "cli/escape.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/writers.h"
#include "conversion/failure.h"
#include "conversion/mapip.h"
#include "lists/records.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <optional>
#include <unistd.h>

namespace octavane::cli {
namespace {

constexpr qint64 kLineLimit = qint64(1) << 20;          // the default reading
constexpr qint64 kWindowLineLimit = qint64(256) << 20;  // --window
constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Turns each row's text into its cells and hands them to the writer; says what failed.
class Converter {
public:
    Converter(const Options &options, Writer &writer, Sink &diagnostics)
        : options_(options), writer_(writer), diagnostics_(diagnostics), cells_(options.columns.size()),
          buffers_(options.columns.size()), general_(options.columns.size())
    {
    }

    // One line, or one argument, which is never skipped as empty.
    void row(std::string_view bytes, std::string_view source, qint64 line, bool startOfInput, bool argument = false)
    {
        errors_.clear();
        if (options_.window) {
            windowRow(ValidUtf8(bytes, spare_), bytes, source, line);
            return;
        }
        std::string_view raw = bytes;
        if (startOfInput && raw.starts_with(kBom))
            raw.remove_prefix(kBom.size());
        raw = Trimmed(raw);
        if (raw.empty() && !argument)
            return; // no row, but the line counts
        // A byte that is not UTF-8 is kept in the original cell, as U+FFFD, and refuses the line.
        const bool utf8 = IsValidUtf8(raw);
        const std::string_view text = utf8 ? raw : ValidUtf8(raw, spare_);
        std::string reason = "not UTF-8";
        const std::optional<quint32> address = utf8 ? ReadStrictIPv4(text, reason) : std::nullopt;
        for (std::size_t c = 0; c < cells_.size(); ++c)
            cells_[c] = options_.columns[c] == AddressForm::Original ? Cell{text, {}}
                        : address ? form(c, text, *address) : Cell{};
        if (!address)
            fail(source, line, {}, reason, raw);
        writer_.row(cells_, source, line, errors_);
    }

    void overlong(std::string_view source, qint64 line)
    {
        std::fill(cells_.begin(), cells_.end(), Cell{});
        errors_.clear();
        fail(source, line, {}, options_.window ? "line longer than 256 MiB" : "line longer than 1 MiB", std::nullopt);
        writer_.row(cells_, source, line, errors_);
    }

    bool failed() const { return failed_; }

private:
    // A form of an address read strictly, written into this column's buffer.
    Cell form(std::size_t c, std::string_view text, quint32 address)
    {
        const FormPieces pieces = SpellForm(options_.columns[c], text, address, options_.prefix, buffers_[c].data());
        return {pieces.head, pieces.tail};
    }

    // The batch window's cells for any text; the embeddings read it strictly. The
    // diagnostics quote the line's bytes, raw.
    void windowRow(std::string_view text, std::string_view raw, std::string_view source, qint64 line)
    {
        quint32 common = 0;
        const bool isCommon = ReadCommonAddress(text, common);
        std::optional<std::optional<quint32>> strict;
        std::string strictReason;
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            const FormInfo &info = Info(options_.columns[c]);
            cells_[c] = {};
            if (info.embedding) {
                if (!strict)
                    strict = ReadStrictIPv4(text, strictReason);
                if (*strict)
                    cells_[c] = form(c, text, **strict);
                else
                    fail(source, line, info.name, strictReason, raw);
            } else if (isCommon || (info.form != AddressForm::Full && info.form != AddressForm::Shorthand)) {
                cells_[c] = form(c, text, common);
            } else {
                std::string &out = general_[c];
                out.clear();
                try {
                    AppendCompatibleFormOfText(info.form, text, out);
                    cells_[c] = {out, {}};
                } catch (const Failure &failure) {
                    fail(source, line, info.name, failure.description().toStdString(), raw);
                }
            }
        }
        writer_.row(cells_, source, line, errors_);
    }

    void fail(std::string_view source, qint64 line, std::string_view column, std::string_view reason,
              std::optional<std::string_view> text)
    {
        failed_ = true;
        std::string error(column);
        if (!column.empty())
            error += ": ";
        errors_.push_back(error.append(reason));
        if (options_.quiet)
            return;
        std::string &d = diagnostics_.buffer();
        AppendEscaped(d, source);
        d += ':';
        d += std::to_string(line);
        d += ": ";
        if (!column.empty()) {
            d += column;
            d += ": ";
        }
        AppendEscaped(d, reason, kQuotedCharacters);
        if (text) {
            d += ": ";
            AppendQuoted(d, *text);
        }
        d += '\n';
        diagnostics_.maybeFlush();
    }

    const Options &options_;
    Writer &writer_;
    Sink &diagnostics_;
    std::vector<Cell> cells_;
    std::vector<std::array<char, kMaxFormBuffer>> buffers_;
    std::vector<std::string> general_;
    std::vector<std::string> errors_;
    std::string spare_;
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

// Reads one file, or standard input, line by line; false when it cannot be read.
bool ReadInput(const std::string &path, int in, const Options &options, Converter &converter, Sink &err)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? in : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Complain(err, "cannot read", path, errno);
        return false;
    }
    qint64 line = 0;
    BasicRecordSplitter splitter([&](QByteArrayView row) {
        ++line;
        converter.row(std::string_view(row.data(), std::size_t(row.size())), path, line, line == 1);
    });
    splitter.setLimit(options.window ? kWindowLineLimit : kLineLimit, [&] { converter.overlong(path, ++line); });
    std::vector<char> buffer(std::size_t(64) << 10);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            splitter.feed(QByteArrayView(buffer.data(), qsizetype(n)));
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
    splitter.finish();
    if (!standardInput)
        ::close(fd);
    return ok;
}

// After standard output's reader has gone: ends quietly, as the signal would have.
void EndOnClosedPipe(const FdDevice &out)
{
    if (out.error() != EPIPE)
        return;
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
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

int Convert(const Options &options, int in, FdDevice &out, Sink &err)
{
    std::optional<ReplaceFile> file;
    QIODevice *device = &out;
    if (options.output && *options.output != "-") {
        file.emplace(*options.output);
        file->open();
        device = &file->device();
    }
    Sink sink(*device, file ? Escaped(*options.output) : std::string("standard output"));
    const std::unique_ptr<Writer> writer = MakeWriter(options.format, options.columns, options.header, sink,
                                                      options.csvSafe);
    Converter converter(options, *writer, err);
    writer->header();
    bool unreadable = false;
    qint64 position = 0;
    for (const Input &input : options.inputs) {
        if (input.file)
            unreadable |= !ReadInput(input.value, in, options, converter, err);
        else
            converter.row(input.value, "args", ++position, false, true);
    }
    err.flush();
    writer->finish();
    if (unreadable)
        return 2; // the -o file stays as it was: the temporary file goes with `file`
    if (file)
        file->commit();
    return converter.failed() ? 1 : 0;
}

} // namespace

int Run(int argc, char **argv, int in, int out, int err)
{
    // A closed pipe is seen as EPIPE: standard output's ends the program quietly, standard
    // error's loses the diagnostics only.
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
    Sink diagnostics(errors, "standard error", std::size_t(64) << 10);
    diagnostics.setLossy();
    std::string failure;
    try {
        return Convert(parsed.options, in, output, diagnostics);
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
