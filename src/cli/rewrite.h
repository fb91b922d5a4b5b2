// --extract --rewrite: the input's lines written back byte for byte, line ends included,
// with every address replaced (--anonymize, --pseudonymize) and every text like an
// address that is none replaced by a marker, with a diagnostic. A line longer than
// 1 MiB is replaced by the marker as a whole, so memory stays bounded.
#pragma once

#include "cli/options.h"
#include "cli/output.h"
#include "lists/rewriting.h"

#include <QByteArrayView>

#include <string>
#include <vector>

namespace octavane::cli {

class LogRewriter {
public:
    LogRewriter(const Options &options, AddressMap &map, Sink &out, Sink &diagnostics);
    // A new input, whose lines are numbered from 1.
    void start(std::string_view source);
    void feed(QByteArrayView bytes);
    // The input's last line, which has no line end.
    void finish();
    bool failed() const { return failed_; }

private:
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
    std::vector<LineRewriter::Removed> removed_;
};

} // namespace octavane::cli
