// --extract --rewrite: the input's lines written back byte for byte, line ends included,
// with every address replaced (--anonymize, --pseudonymize) and every text like an
// address that is none replaced by a marker, with a diagnostic. A line longer than
// 1 MiB is replaced by the marker as a whole, so memory stays bounded.
#pragma once

#include "cli/input_rows.h"
#include "lists/rewriting.h"

#include <QByteArrayView>

#include <string>
#include <vector>

namespace octavane::cli {

class LogRewriter final : public InputRows {
public:
    LogRewriter(const Options &options, AddressMap &map, Sink &out, Sink &diagnostics);
    bool wantsBytes() const override { return true; }
    void bytes(std::string_view source, QByteArrayView bytes, bool end) override;
    // An argument, a line of its own.
    void line(std::string_view source, qint64 number, std::string_view text);
    bool failed() const { return failed_; }

    void row(std::string_view, std::string_view, qint64, bool, bool) override {}
    void record(const FieldRecord &, std::string_view) override {}
    void overlong(std::string_view, qint64) override {}

private:
    void feed(QByteArrayView bytes);
    void finish();
    void line(std::string_view text);
    void keep(const char *data, std::size_t size);
    void say(std::string_view reason, std::string_view text);

    LineRewriter rewriter_;
    Sink &out_, &diagnostics_;
    bool quiet_;
    std::string source_;
    std::string pending_; // the unfinished line
    qint64 number_ = 0;
    bool afterCr_ = false;  // the last piece ended with CR: an LF now belongs to it
    bool skipping_ = false; // the unfinished line is too long: its bytes are dropped
    bool failed_ = false;
    bool started_ = false;
    std::vector<LineRewriter::Removed> removed_;
};

} // namespace octavane::cli
