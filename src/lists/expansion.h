// The addresses of a network or a range, one row each, in order, without holding them:
// a network of 2^32 addresses costs as little memory as one of two.
#pragma once

#include <QtGlobal>

namespace octavane {

class AddressRun {
public:
    AddressRun(quint32 first, quint32 last) : next_(first), last_(last) {}
    quint64 size() const { return done_ ? 0 : quint64(last_) - next_ + 1; }
    // Whether a run of this size may be expanded under a limit of rows.
    bool fits(quint64 maxRows) const { return size() <= maxRows; }
    // The next address, or false when every address has been given.
    bool next(quint32 &address)
    {
        if (done_)
            return false;
        address = next_;
        if (next_ == last_)
            done_ = true;
        else
            ++next_;
        return true;
    }

private:
    quint32 next_, last_;
    bool done_ = false;
};

// The default limit of rows one network or range may give.
inline constexpr quint64 kDefaultMaxRows = 65536;

} // namespace octavane
