// Records of a CSV file (RFC 4180: quoted fields, doubled quotes, commas and line ends
// inside quotes) or a TSV file (fields separated by TABs, no quoting), with the value
// of one field. Each record keeps its raw bytes, so that it can be written out again
// byte for byte with its quoting. A record ends at CR LF, LF or CR outside quotes; a
// final line end adds no record.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace octavane {

enum class FieldSyntax { Csv, Tsv };

struct FieldRecord {
    std::string_view raw;   // the record as read, without its line end
    std::string_view value; // the chosen field, unquoted; empty when the record is short
    bool hasField = false;  // false for a record with fewer fields than the one chosen
    qint64 line = 0;        // the line where the record starts, from 1
    bool header = false;    // the first record
};

class FieldRecordSplitter {
public:
    using Sink = std::function<void(const FieldRecord &record)>;
    // `field` is a 1-based number, or a name that the header record's fields are
    // matched against.
    FieldRecordSplitter(FieldSyntax syntax, std::string field, Sink sink);

    // Records longer than maxBytes are not kept: overlong(line) is called in their place.
    void setLimit(qint64 maxBytes, std::function<void(qint64 line)> overlong);
    void feed(QByteArrayView bytes);
    void finish();
    // After the header: whether the chosen field exists in it.
    bool fieldFound() const { return index_ >= 0; }

private:
    struct Span {
        qsizetype begin, end;
        bool quoted, doubled;
    };
    void endField(qsizetype at);
    void endRecord();
    std::string_view fieldValue(std::size_t index);

    FieldSyntax syntax_;
    std::string name_;  // the field's name, or empty when it is chosen by number
    int index_ = -1;    // 0-based
    Sink sink_;
    qint64 limit_ = std::numeric_limits<qint64>::max();
    std::function<void(qint64)> overlong_;

    std::string record_;
    std::vector<Span> spans_;
    std::string value_;
    qsizetype fieldBegin_ = 0;
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted } state_ = State::FieldStart;
    bool quoted_ = false, doubled_ = false;
    bool afterCr_ = false;   // the last byte ended a record or a line with CR
    bool open_ = false;      // a record has begun
    bool skipping_ = false;  // the record is too long: its bytes are dropped
    bool headerDone_ = false;
    qsizetype bomAt_ = 0;    // bytes of a UTF-8 byte-order mark seen at the start
    qint64 line_ = 1, recordLine_ = 1;
};

} // namespace octavane
