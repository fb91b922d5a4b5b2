#include "rewrite.h"

#include "cli/escape.h"

#include <cstring>

namespace octavane::cli {
namespace {

constexpr std::size_t kLineLimit = std::size_t(1) << 20;

} // namespace

LogRewriter::LogRewriter(const Options &options, AddressMap &map, Sink &out, Sink &diagnostics)
    : rewriter_(map, options.decodeSettings, options.decode, options.keepIpv6), out_(out), diagnostics_(diagnostics),
      quiet_(options.quiet)
{
}

void LogRewriter::bytes(std::string_view source, QByteArrayView bytes, bool end)
{
    if (!started_) {
        source_ = source;
        number_ = 0;
        started_ = true;
    }
    if (!end)
        return feed(bytes);
    finish();
    started_ = false;
}

void LogRewriter::line(std::string_view source, qint64 number, std::string_view text)
{
    source_ = source;
    number_ = number - 1;
    std::string whole(text);
    line(whole += '\n');
}

void LogRewriter::feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const std::size_t n = std::size_t(bytes.size());
    std::size_t i = 0;
    if (n && afterCr_ && p[0] == '\n') {
        out_.append('\n'); // the LF of a CR LF that two reads cut apart
        i = 1;
    }
    afterCr_ = false;
    while (i < n) {
        const char *lf = static_cast<const char *>(std::memchr(p + i, '\n', n - i));
        const char *cr = static_cast<const char *>(std::memchr(p + i, '\r', std::size_t((lf ? lf : p + n) - (p + i))));
        const char *stop = cr ? cr : lf;
        if (!stop) {
            keep(p + i, n - i);
            break;
        }
        std::size_t end = std::size_t(stop - p) + 1;
        if (*stop == '\r' && end < n && p[end] == '\n')
            ++end;
        afterCr_ = *stop == '\r' && end == n;
        if (pending_.empty() && !skipping_) {
            line(std::string_view(p + i, end - i));
        } else {
            const std::size_t ending = end - std::size_t(stop - p);
            keep(p + i, end - i - ending);
            if (skipping_) {
                line({});
                out_.append(std::string_view(stop, ending));
            } else {
                pending_.append(stop, ending);
                line(pending_);
            }
            pending_.clear();
        }
        i = end;
    }
}

void LogRewriter::finish()
{
    if (skipping_ || !pending_.empty())
        line(pending_);
    pending_.clear();
    afterCr_ = false;
}

void LogRewriter::keep(const char *data, std::size_t size)
{
    if (skipping_)
        return;
    if (pending_.size() + size > kLineLimit) {
        pending_ = std::string();
        skipping_ = true;
        return;
    }
    pending_.append(data, size);
}

// One line with its line end; an empty view for a line that was too long.
void LogRewriter::line(std::string_view text)
{
    ++number_;
    if (skipping_) {
        skipping_ = false;
        out_.append(kRemovedMarker);
        failed_ = true;
        say("line longer than 1 MiB, replaced by " + std::string(kRemovedMarker), {});
        return;
    }
    rewriter_.rewrite(text, out_.buffer(), removed_);
    for (const LineRewriter::Removed &removed : removed_) {
        failed_ = true;
        say(removed.ipv6 ? "an IPv6 address, replaced by " + std::string(kRemovedMarker)
                               + " (--decode rewrites it, --keep-ipv6 keeps it)"
                         : "no address but like one, replaced by " + std::string(kRemovedMarker),
            removed.text);
    }
    out_.maybeFlush();
}

void LogRewriter::say(std::string_view reason, std::string_view text)
{
    if (quiet_)
        return;
    std::string &d = diagnostics_.buffer();
    AppendEscaped(d, source_);
    d += ':' + std::to_string(number_) + ": ";
    d += reason;
    if (!text.empty()) {
        d += ": ";
        AppendQuoted(d, text);
    }
    d += '\n';
    diagnostics_.maybeFlush();
}

} // namespace octavane::cli
