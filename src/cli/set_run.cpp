// The set operations of octavane-cli. The FILEs of --except, --common, --compare and
// --match are read first (a '#' or ';' starts a comment; a label may follow a TAB), then
// the input: as a set, whose result goes through the columns as network rows, or, for
// --match and --no-match, row by row, each row kept as it is or dropped.
#include "cli/cells.h"
#include "cli/escape.h"
#include "cli/input_rows.h"
#include "cli/writers.h"
#include "lists/extraction.h"
#include "lists/set_reading.h"

#include <array>

namespace octavane::cli {
namespace {

// Reads the texts of an input or a FILE as set entries: into a set, into the networks
// of --match with their labels, or looked up in those networks to keep or drop the rows.
class SetReader final : public InputRows, private CellComplaints {
public:
    // A set operation's input or FILE, read into `set` or `networks`.
    SetReader(const Options &options, Sink &diagnostics, AddressSet *set, NetworkLookup *networks)
        : options_(options), diagnostics_(diagnostics), set_(set), building_(networks), cells_(options, false)
    {
        settings_.decode = options.decode;
        settings_.decodeSettings = options.decodeSettings;
    }
    // --match's input: the rows whose address lies in `networks` (or not, --no-match) go
    // to the writer, or with --format lines their whole lines to `lines`.
    SetReader(const Options &options, Sink &diagnostics, const NetworkLookup &networks, Writer *writer, Sink *lines)
        : options_(options), diagnostics_(diagnostics), networks_(&networks), writer_(writer), lines_(lines),
          cells_(options, options.input != InputSyntax::Lines)
    {
        settings_.decode = options.decode;
        settings_.decodeSettings = options.decodeSettings;
    }

    void row(std::string_view bytes, std::string_view source, qint64 line, bool startOfInput, bool argument) override
    {
        source_ = source;
        line_ = line;
        const std::string_view raw = startOfInput ? WithoutUtf8Bom(bytes) : bytes;
        matched_ = false;
        if (TrimBlanks(raw).empty() && !argument)
            return; // no row, but the line counts
        if (options_.extract) {
            // IPv6 addresses too, so that no IPv4 address is read out of one's dotted tail.
            FindAddresses(ValidUtf8(raw, spare_), true, words_);
            for (const std::string_view word : words_)
                text(word, word, {});
            return keepLine(raw);
        }
        const SetLine parts = networks_ ? SetLine{TrimBlanks(raw), {}} : SplitSetLine(raw);
        if (parts.entry.empty() && !argument)
            return; // a comment alone
        if (!IsValidUtf8(raw))
            return fail({}, "not UTF-8", raw);
        if (text(parts.entry, raw, parts.label))
            keepLine(raw);
    }

    void record(const FieldRecord &record, std::string_view source) override
    {
        source_ = source;
        line_ = record.line;
        if (record.header) {
            if (lines_)
                writeLine(record.raw);
            else if (writer_)
                writer_->header(record.raw);
            return;
        }
        if (record.raw.empty())
            return;
        cells_.record(record.raw);
        matched_ = false;
        const std::string_view value = networks_ ? TrimBlanks(record.value) : SplitSetLine(record.value).entry;
        if (!record.hasField)
            fail({}, "the record has no field " + Escaped(options_.field, kQuotedCharacters), record.raw);
        else if (value.empty())
            fail({}, "the field is empty", value);
        else if (!IsValidUtf8(value))
            fail({}, "not UTF-8", value);
        else if (text(value, value, {}))
            keepLine(record.raw);
    }

    void overlong(std::string_view source, qint64 line) override
    {
        source_ = source;
        line_ = line;
        fail({}, options_.input != InputSyntax::Lines ? "record longer than 1 MiB" : "line longer than 1 MiB",
             std::nullopt);
    }

    bool failed() const { return failed_; }

private:
    // One text: false when it is no address (said unless found by --extract).
    bool text(std::string_view text, std::string_view raw, std::string_view label)
    {
        if (!ReadSetEntry(text, settings_, reading_, entry_, reason_)) {
            fail({}, reason_, raw);
            return false;
        }
        if (set_) {
            set_->add(entry_.family, entry_.first, entry_.last);
        } else if (building_) {
            building_->add(entry_.family, entry_.first, entry_.last, label.empty() ? text : label);
        } else {
            const std::string *network = networks_->find(entry_.family, entry_.first, entry_.last);
            matched_ |= network != nullptr;
            if (!lines_ && (network != nullptr) != options_.sets.noMatch)
                writeRow(text, network);
        }
        return true;
    }

    void writeRow(std::string_view text, const std::string *network)
    {
        cells_.annotate({}, network ? std::string_view(*network) : std::string_view());
        const bool ipv4 = entry_.family == Family::Ipv4 && !entry_.range;
        writer_->row(ipv4 ? cells_.read(text, entry_.decoded, line_, *this) : cells_.refused(text, line_), source_,
                     line_, errors_);
        errors_.clear();
    }

    // With --format lines, the line or record goes out when one of its addresses matched
    // (--match) or none did (--no-match, also a line without any with --extract).
    void keepLine(std::string_view raw)
    {
        if (lines_ && matched_ != options_.sets.noMatch)
            writeLine(raw);
    }

    void writeLine(std::string_view raw)
    {
        lines_->append(raw);
        lines_->append(options_.input == InputSyntax::Csv ? "\r\n" : "\n");
        lines_->maybeFlush();
    }

    void cellFailed(std::string_view column, std::string_view reason) override
    {
        errors_.push_back(std::string(column) + ": " + std::string(reason));
        fail(column, reason, std::nullopt);
    }
    void warning(std::string_view column, std::string_view reason) override
    {
        if (!options_.quiet)
            SayAt(diagnostics_, source_, line_, "warning: ", column, reason, std::nullopt);
    }

    void fail(std::string_view column, std::string_view reason, const std::optional<std::string_view> &raw)
    {
        failed_ = true;
        if (!options_.quiet)
            SayAt(diagnostics_, source_, line_, {}, column, reason, raw);
    }

    const Options &options_;
    Sink &diagnostics_;
    AddressSet *set_ = nullptr;
    NetworkLookup *building_ = nullptr;
    const NetworkLookup *networks_ = nullptr;
    Writer *writer_ = nullptr;
    Sink *lines_ = nullptr;
    CellMaker cells_;
    ReadingSettings settings_;
    TextReading reading_;
    SetEntry entry_;
    std::string reason_, spare_;
    std::vector<std::string_view> words_;
    std::vector<std::string> errors_;
    std::string_view source_;
    qint64 line_ = 0;
    bool matched_ = false;
    bool failed_ = false;
};

// Writes a set result through the columns: each network (or range, or address) a row,
// IPv4 first; an IPv6 row has its RFC 5952 text in the original column only.
class ResultWriter final : private CellComplaints {
public:
    ResultWriter(const Options &options, Writer &writer, Sink &diagnostics)
        : options_(options), writer_(writer), diagnostics_(diagnostics), cells_(options, false)
    {
    }

    void spans(Family family, Uint128 first, Uint128 last, std::string_view side)
    {
        cells_.annotate(side, {});
        const int bits = FamilyBits(family);
        switch (options_.sets.as) {
        case SetOptions::As::Networks:
            ForEachNetwork(first, last, bits, [&](Uint128 start, int length) { network(family, start, length); });
            break;
        case SetOptions::As::Addresses:
            for (Uint128 a = first;; ++a) {
                network(family, a, bits);
                if (a == last)
                    break;
            }
            break;
        case SetOptions::As::Ranges: {
            char *end = WriteSetNetwork(family, first, bits, text_.data());
            if (last != first) {
                *end++ = '-';
                end = WriteSetNetwork(family, last, bits, end);
            }
            write(cells_.refused(std::string_view(text_.data(), std::size_t(end - text_.data())), ++row_));
            break;
        }
        }
    }

    bool failed() const { return failed_; }

private:
    void network(Family family, Uint128 first, int length)
    {
        const std::string_view text(text_.data(), std::size_t(WriteSetNetwork(family, first, length, text_.data()) - text_.data()));
        ++row_;
        if (family == Family::Ipv6)
            return write(cells_.refused(text, row_));
        Decoded d;
        d.outcome = DecodeOutcome::Found;
        d.ipv4 = quint32(first);
        d.length = length == 32 ? -1 : length;
        write(cells_.read(text, d, row_, *this));
    }

    void write(std::span<const Cell> cells)
    {
        writer_.row(cells, kSource, row_, errors_);
        errors_.clear();
    }

    void cellFailed(std::string_view column, std::string_view reason) override
    {
        errors_.push_back(std::string(column) + ": " + std::string(reason));
        failed_ = true;
        if (!options_.quiet)
            SayAt(diagnostics_, kSource, row_, {}, column, reason, std::nullopt);
    }
    void warning(std::string_view column, std::string_view reason) override
    {
        if (!options_.quiet)
            SayAt(diagnostics_, kSource, row_, "warning: ", column, reason, std::nullopt);
    }

    static constexpr std::string_view kSource = "result";
    const Options &options_;
    Writer &writer_;
    Sink &diagnostics_;
    CellMaker cells_;
    std::array<char, 104> text_{};
    std::vector<std::string> errors_;
    qint64 row_ = 0;
    bool failed_ = false;
};

// The addresses of a set, or more than `most` (all of IPv6 counts as more).
bool AtMost(const AddressSet &set, quint64 most)
{
    Uint128 total = 0;
    bool over = false;
    for (const Family family : {Family::Ipv4, Family::Ipv6})
        set.forEachSpan(family, [&](Uint128 first, Uint128 last) {
            over |= last - first >= most || (total += last - first + 1) > most;
        });
    return !over;
}

class SetRun {
public:
    SetRun(const Options &options, int in, Sink &out, Sink &err) : options_(options), in_(in), out_(out), err_(err)
    {
        fileOptions_ = options;
        fileOptions_.input = InputSyntax::Lines;
        fileOptions_.extract = false;
    }

    int run()
    {
        const SetOptions &s = options_.sets;
        if (s.match)
            return match();
        AddressSet common, except, other, input;
        if (s.common)
            readFile(*s.common, &common, nullptr);
        for (const std::string &file : s.except)
            readFile(file, &except, nullptr);
        if (s.compare)
            readFile(*s.compare, &other, nullptr);
        if (unreadable_)
            return 2;
        SetReader reader(options_, err_, &input, nullptr);
        readInputs(reader);
        if (unreadable_)
            return 2;
        input.normalize();
        AddressSet result = s.common ? AddressSet::Intersection(input, common) : std::move(input);
        if (!s.except.empty())
            result = AddressSet::Difference(result, except);
        if (s.count)
            return count(result);
        AddressSet onlyInput, onlyFile;
        if (s.compare) {
            onlyInput = AddressSet::Difference(result, other);
            onlyFile = AddressSet::Difference(other, result);
        }
        if (s.as == SetOptions::As::Addresses
            && !AtMost(s.compare ? AddressSet::Union(onlyInput, onlyFile) : result, options_.maxRows)) {
            err_.append("octavane-cli: --as addresses would write more than --max-rows (" + std::to_string(options_.maxRows)
                        + ") addresses\n");
            err_.flush();
            return 1;
        }
        const std::unique_ptr<Writer> writer = MakeWriter(options_.format, options_.columns, options_.header, out_,
                                                          options_.csvSafe);
        writer->header({});
        ResultWriter rows(options_, *writer, err_);
        bool differ = false;
        if (s.compare) {
            differ = !onlyInput.empty() || !onlyFile.empty();
            compared(onlyInput, onlyFile, rows);
        } else {
            for (const Family family : {Family::Ipv4, Family::Ipv6})
                result.forEachSpan(family, [&](Uint128 first, Uint128 last) { rows.spans(family, first, last, {}); });
        }
        writer->finish();
        return failed_ || differ || rows.failed() ? 1 : 0;
    }

private:
    void readFile(const std::string &path, AddressSet *set, NetworkLookup *networks)
    {
        SetReader reader(fileOptions_, err_, set, networks);
        unreadable_ |= !ReadInput(path, in_, fileOptions_, reader, err_);
        failed_ |= reader.failed();
        if (set)
            set->normalize();
    }

    void readInputs(SetReader &reader)
    {
        qint64 position = 0;
        for (const Input &input : options_.inputs) {
            if (input.file)
                unreadable_ |= !ReadInput(input.value, in_, options_, reader, err_);
            else
                reader.row(input.value, "args", ++position, false, true);
        }
        err_.flush();
        failed_ |= reader.failed();
    }

    int match()
    {
        NetworkLookup networks;
        readFile(*options_.sets.match, nullptr, &networks);
        if (unreadable_)
            return 2;
        networks.build();
        const bool lines = options_.format == Format::Lines;
        const std::unique_ptr<Writer> writer = lines ? nullptr : MakeRowWriter(options_, out_);
        if (writer && options_.input == InputSyntax::Lines)
            writer->header({});
        SetReader reader(options_, err_, networks, writer.get(), lines ? &out_ : nullptr);
        readInputs(reader);
        if (writer)
            writer->finish();
        else
            out_.flush();
        return unreadable_ ? 2 : failed_ ? 1 : 0;
    }

    // The rows only in the input (-) and only in FILE (+), in address order.
    static void compared(const AddressSet &onlyInput, const AddressSet &onlyFile, ResultWriter &rows)
    {
        for (const Family family : {Family::Ipv4, Family::Ipv6}) {
            std::vector<std::pair<Span6, bool>> spans;
            onlyInput.forEachSpan(family, [&](Uint128 f, Uint128 l) { spans.push_back({{f, l}, false}); });
            onlyFile.forEachSpan(family, [&](Uint128 f, Uint128 l) { spans.push_back({{f, l}, true}); });
            std::sort(spans.begin(), spans.end(), [](const auto &a, const auto &b) { return a.first.first < b.first.first; });
            for (const auto &[span, file] : spans)
                rows.spans(family, span.first, span.last, file ? "+" : "-");
        }
    }

    int count(const AddressSet &set)
    {
        const bool csv = options_.format == Format::Csv;
        for (const Family family : {Family::Ipv4, Family::Ipv6}) {
            out_.append(family == Family::Ipv4 ? "ipv4" : "ipv6");
            out_.append(csv ? ',' : '\t');
            out_.append(set.addressCount(family));
            out_.append(csv ? ',' : '\t');
            out_.append(std::to_string(set.networkCount(family)));
            out_.append(csv ? "\r\n" : "\n");
        }
        out_.flush();
        return failed_ ? 1 : 0;
    }

    const Options &options_;
    Options fileOptions_;
    int in_;
    Sink &out_, &err_;
    bool unreadable_ = false;
    bool failed_ = false;
};

} // namespace

bool SetsAsked(const Options &options) { return options.sets.match || options.sets.results(); }

int RunSets(const Options &options, int in, Sink &out, Sink &err)
{
    return SetRun(options, in, out, err).run();
}

} // namespace octavane::cli
