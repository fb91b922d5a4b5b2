#include "writers.h"

#include "cli/escape.h"
#include "lists/layouts.h"

#include <QStringList>

namespace octavane::cli {
namespace {

// TSV and CSV: a header line of the column names, then the cells between separators.
class DelimitedWriter : public Writer {
public:
    DelimitedWriter(Format format, const std::vector<Column> &columns, bool header, Sink &out, bool csvSafe,
                    InputRecord inputRecord)
        : csv_(format == Format::Csv), safe_(csvSafe), columns_(columns), header_(header), inputRecord_(inputRecord), out_(out)
    {
    }
    void header(std::string_view record) override
    {
        if (!header_)
            return;
        if (inputRecord_ != InputRecord::Omitted) {
            appendRecord(record);
            out_.append(separator());
        }
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (c > 0)
                out_.append(separator());
            out_.append(columns_[c].name);
        }
        out_.append(lineEnd());
    }
    void row(std::span<const Cell> cells, std::string_view, qint64, std::span<const std::string>) override
    {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out_.append(separator());
            if (c == 0 && inputRecord_ != InputRecord::Omitted) {
                appendRecord(cells[0].head);
            } else if (cells[c].plain && !(csv_ && cells.size() == 1 && cells[c].empty())) {
                out_.append(cells[c].head);
                out_.append(cells[c].tail);
            } else if (csv_) {
                AppendCsv(out_, cells[c].head, cells[c].tail, cells.size() == 1, safe_);
            } else {
                AppendTsv(out_, cells[c].head);
                AppendTsv(out_, cells[c].tail);
            }
        }
        out_.append(lineEnd());
        out_.maybeFlush();
    }
    void finish() override { out_.flush(); }

private:
    // The input's record: byte for byte in its own syntax (but for --csv-safe), else as
    // one cell, so that its separators and quotes do not end cells of another syntax.
    void appendRecord(std::string_view record)
    {
        if (inputRecord_ == InputRecord::Verbatim && csv_)
            AppendCsvRecord(out_, record, safe_);
        else if (inputRecord_ == InputRecord::Verbatim)
            out_.append(record);
        else if (csv_)
            AppendCsv(out_, record, {}, false, safe_);
        else
            AppendTsv(out_, record);
    }
    char separator() const { return csv_ ? ',' : '\t'; }
    std::string_view lineEnd() const { return csv_ ? "\r\n" : "\n"; }

    bool csv_;
    bool safe_;
    std::vector<Column> columns_;
    bool header_;
    InputRecord inputRecord_;
    Sink &out_;
};

class JsonlWriter : public Writer {
public:
    JsonlWriter(const std::vector<Column> &columns, Sink &out, InputRecord inputRecord) : out_(out)
    {
        if (inputRecord != InputRecord::Omitted)
            names_.push_back("record");
        for (const Column &column : columns)
            names_.push_back(column.name);
    }
    void header(std::string_view) override {}
    bool carriesErrors() const override { return true; }
    void row(std::span<const Cell> cells, std::string_view file, qint64 line,
             std::span<const std::string> errors) override
    {
        out_.append('{');
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (names_[c] == "line")
                continue; // the object's own "line" says it, as a number: no key twice
            out_.append('"');
            out_.append(names_[c]);
            out_.append("\":\"");
            // The pieces as one JSON string: each escaped, inside one pair of quotes.
            std::string spare;
            if (cells[c].plain) {
                out_.append(cells[c].head);
                out_.append(cells[c].tail);
            } else {
                AppendJsonBody(out_, c == 0 && names_[0] == "record" ? ValidUtf8(cells[c].head, spare) : cells[c].head);
                AppendJsonBody(out_, cells[c].tail);
            }
            out_.append("\",");
        }
        out_.append("\"file\":");
        std::string spare;
        AppendJson(out_, ValidUtf8(file, spare));
        out_.append(",\"line\":");
        out_.append(std::to_string(line));
        out_.append(",\"errors\":[");
        for (std::size_t e = 0; e < errors.size(); ++e) {
            if (e > 0)
                out_.append(',');
            AppendJson(out_, ValidUtf8(errors[e], spare));
        }
        out_.append("]}\n");
        out_.maybeFlush();
    }
    void finish() override { out_.flush(); }

private:
    std::vector<std::string_view> names_;
    Sink &out_;
};

class TableWriter : public Writer {
public:
    TableWriter(const std::vector<Column> &columns, Sink &out, InputRecord inputRecord) : out_(out)
    {
        if (inputRecord != InputRecord::Omitted) {
            rows_.addColumn();
            headers_.append(QStringLiteral("Record"));
        }
        for (const Column &column : columns) {
            rows_.addColumn();
            headers_.append(column.header);
        }
    }
    void header(std::string_view) override {}
    void row(std::span<const Cell> cells, std::string_view, qint64, std::span<const std::string>) override
    {
        const qint64 r = rows_.appendRow(QString());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].empty())
                continue;
            QString text = DecodeUtf8(QByteArrayView(cells[c].head.data(), qsizetype(cells[c].head.size())));
            text += DecodeUtf8(QByteArrayView(cells[c].tail.data(), qsizetype(cells[c].tail.size())));
            rows_.setCell(r, int(c), text);
        }
        rows_.setChecked(r, true);
    }
    void finish() override
    {
        rows_.refreshWidths();
        std::string &out = out_.buffer();
        RenderLayout(rows_, headers_, LayoutWidths(rows_, &headers_), Layout::File, [] {},
                     [&](std::string_view) { out_.flush(); }, out);
        out.append("\r\n");
        out_.flush();
    }

private:
    Sink &out_;
    RowStore rows_;
    QStringList headers_;
};

} // namespace

std::unique_ptr<Writer> MakeWriter(Format format, const std::vector<Column> &columns, bool header, Sink &out,
                                   bool csvSafe, InputRecord inputRecord)
{
    switch (format) {
    case Format::Tsv:
    case Format::Csv: return std::make_unique<DelimitedWriter>(format, columns, header, out, csvSafe, inputRecord);
    case Format::Jsonl: return std::make_unique<JsonlWriter>(columns, out, inputRecord);
    case Format::Table: return std::make_unique<TableWriter>(columns, out, inputRecord);
    case Format::Lines: break; // --match writes the whole lines itself
    }
    return nullptr;
}

} // namespace octavane::cli
