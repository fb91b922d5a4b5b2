#include "field_records.h"

#include "conversion/text_encoding.h"

#include <algorithm>
#include <array>

namespace octavane {

FieldRecordSplitter::FieldRecordSplitter(FieldSyntax syntax, std::string field, Sink sink)
    : syntax_(syntax), sink_(std::move(sink))
{
    const bool number = !field.empty() && field.size() < 10 && field[0] != '0'
                        && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number)
        index_ = std::stoi(field) - 1;
    else
        name_ = std::move(field);
}

void FieldRecordSplitter::setLimit(qint64 maxBytes, std::function<void(qint64)> overlong)
{
    limit_ = maxBytes;
    overlong_ = std::move(overlong);
}

void FieldRecordSplitter::feed(QByteArrayView bytes)
{
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    const char separator = syntax_ == FieldSyntax::Csv ? ',' : '\t';
    const bool csv = syntax_ == FieldSyntax::Csv;
    qsizetype start = 0; // the first byte of this piece not yet in record_
    const auto offset = [&](qsizetype i) { return qsizetype(record_.size()) + (i - start); };
    std::array<bool, 256> fieldStop{}, quotedStop{};
    fieldStop[static_cast<unsigned char>(separator)] = fieldStop['\r'] = fieldStop['\n'] = true;
    quotedStop['"'] = quotedStop['\r'] = quotedStop['\n'] = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (afterCr_) {
            afterCr_ = false;
            if (data[i] == '\n') {
                if (state_ != State::Quoted) // the LF of a record's CR LF
                    start = i + 1;
                continue;
            }
        }
        if (!open_) {
            open_ = true;
            recordLine_ = line_;
        }
        constexpr qsizetype kBomSize = qsizetype(kUtf8Bom.size());
        if (bomAt_ < kBomSize) { // a byte-order mark starts the first record, not its first field
            if (offset(i) == bomAt_ && data[i] == kUtf8Bom[std::size_t(bomAt_)]) {
                if (++bomAt_ == kBomSize)
                    fieldBegin_ = kBomSize;
                continue;
            }
            bomAt_ = kBomSize;
        }
        // Ordinary bytes in bulk: inside quotes up to a quote or a line end, elsewhere up
        // to a separator or a line end.
        if (state_ == State::Quoted || state_ == State::Unquoted) {
            const bool quoted = state_ == State::Quoted;
            qsizetype j = i;
            while (j < size && (quoted ? !quotedStop[static_cast<unsigned char>(data[j])]
                                       : !fieldStop[static_cast<unsigned char>(data[j])]))
                ++j;
            if (j == size)
                break;
            i = j;
        }
        const char c = data[i];
        if (state_ == State::Quoted) {
            if (c == '"')
                state_ = State::QuoteInQuoted;
            else if (c == '\n' || c == '\r') {
                ++line_;
                afterCr_ = c == '\r'; // an LF next belongs to it
            }
            continue;
        }
        if (state_ == State::QuoteInQuoted) {
            if (c == '"') {
                doubled_ = true;
                state_ = State::Quoted;
                continue;
            }
            state_ = State::Unquoted; // the closing quote; anything after it is kept as it is
        }
        if (c == separator) {
            endField(offset(i));
            continue;
        }
        if (c == '\n' || c == '\r') {
            if (!skipping_)
                record_.append(data + start, std::size_t(i - start));
            endField(qsizetype(record_.size()));
            endRecord();
            ++line_;
            afterCr_ = c == '\r';
            start = i + 1;
            continue;
        }
        if (state_ == State::FieldStart) {
            if (csv && c == '"') {
                quoted_ = true;
                state_ = State::Quoted;
            } else {
                state_ = State::Unquoted;
            }
        }
    }
    if (start < size && !skipping_) {
        if (qint64(record_.size()) + (size - start) > limit_) {
            skipping_ = true;
            record_.clear();
            spans_.clear();
        } else {
            record_.append(data + start, std::size_t(size - start));
        }
    }
}

void FieldRecordSplitter::finish()
{
    if (open_) {
        endField(qsizetype(record_.size()));
        endRecord();
    }
    afterCr_ = false;
}

void FieldRecordSplitter::endField(qsizetype at)
{
    if (!skipping_)
        spans_.push_back({fieldBegin_, at, quoted_, doubled_});
    fieldBegin_ = at + 1;
    quoted_ = doubled_ = false;
    state_ = State::FieldStart;
}

void FieldRecordSplitter::endRecord()
{
    FieldRecord record;
    record.line = recordLine_;
    record.header = !headerDone_;
    if (skipping_ || qint64(record_.size()) > limit_) {
        if (overlong_)
            overlong_(recordLine_);
    } else {
        if (!headerDone_ && !name_.empty()) {
            for (std::size_t f = 0; f < spans_.size() && index_ < 0; ++f)
                if (fieldValue(f) == name_)
                    index_ = int(f);
        }
        record.raw = record_;
        record.hasField = index_ >= 0 && std::size_t(index_) < spans_.size();
        if (record.hasField)
            record.value = fieldValue(std::size_t(index_));
        sink_(record);
    }
    headerDone_ = true;
    record_.clear();
    spans_.clear();
    fieldBegin_ = 0;
    skipping_ = false;
    open_ = false;
    state_ = State::FieldStart;
}

std::string_view FieldRecordSplitter::fieldValue(std::size_t index)
{
    const Span &span = spans_[index];
    const std::string_view text =
        std::string_view(record_).substr(std::size_t(span.begin), std::size_t(span.end - span.begin));
    if (!span.quoted)
        return text;
    // Between the quotes, a doubled quote read as one; anything after the closing
    // quote is kept as it is.
    value_.clear();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            value_ += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            value_ += '"';
            ++i;
        } else {
            value_.append(text.substr(i + 1));
            break;
        }
    }
    return value_;
}

} // namespace octavane
