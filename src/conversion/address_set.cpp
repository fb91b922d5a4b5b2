#include "address_set.h"

#include <algorithm>
#include <utility>

namespace octavane {
namespace {

// Pending intervals are sorted and coalesced once they outnumber this, or twice the
// coalesced ones, so that a list of many repeats stays small while it is read.
constexpr std::size_t kPendingBatch = std::size_t(1) << 20;

template <class T>
constexpr T Max() { return T(~T(0)); }

template <class T>
void SortByFirst(std::vector<Span<T>> &spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span<T> &a, const Span<T> &b) { return a.first < b.first; });
}

// IPv4 intervals by radix, two passes of 16 bits: a million in a few milliseconds.
void SortByFirst(std::vector<Span4> &spans)
{
    if (spans.size() < 65536)
        return SortByFirst<std::uint32_t>(spans);
    std::vector<Span4> other(spans.size());
    std::vector<std::size_t> at(65536);
    for (const int shift : {0, 16}) {
        std::fill(at.begin(), at.end(), 0);
        for (const Span4 &s : spans)
            ++at[s.first >> shift & 0xFFFF];
        std::size_t sum = 0;
        for (std::size_t &n : at)
            sum += std::exchange(n, sum);
        for (const Span4 &s : spans)
            other[at[s.first >> shift & 0xFFFF]++] = s;
        spans.swap(other);
    }
}

// Sorts and coalesces `spans` in place, overlapping and adjacent intervals as one.
template <class T>
void Coalesce(std::vector<Span<T>> &spans)
{
    SortByFirst(spans);
    std::size_t out = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span<T> &s = spans[i];
        if (out > 0 && (s.first <= spans[out - 1].last || s.first - 1 == spans[out - 1].last)) {
            spans[out - 1].last = std::max(spans[out - 1].last, s.last);
            continue;
        }
        spans[out++] = s;
    }
    spans.resize(out);
    spans.shrink_to_fit();
}

// Moves what is pending behind the coalesced intervals, a block at a time, so that the
// two copies never coexist whole; then coalesces.
template <class T>
void Absorb(std::deque<Span<T>> &pending, std::vector<Span<T>> &spans)
{
    if (pending.empty())
        return;
    spans.reserve(spans.size() + pending.size());
    while (!pending.empty()) {
        spans.push_back(pending.front());
        pending.pop_front();
    }
    pending.shrink_to_fit();
    Coalesce(spans);
}

template <class T>
std::vector<Span<T>> Union(const std::vector<Span<T>> &a, const std::vector<Span<T>> &b)
{
    std::vector<Span<T>> out;
    out.reserve(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out),
               [](const Span<T> &x, const Span<T> &y) { return x.first < y.first; });
    Coalesce(out);
    return out;
}

template <class T>
std::vector<Span<T>> Difference(const std::vector<Span<T>> &a, const std::vector<Span<T>> &b)
{
    std::vector<Span<T>> out;
    std::size_t j = 0;
    for (const Span<T> &s : a) {
        T low = s.first;
        while (j < b.size() && b[j].last < low)
            ++j;
        bool rest = true;
        for (std::size_t k = j; k < b.size() && b[k].first <= s.last; ++k) {
            if (b[k].first > low)
                out.push_back({low, T(b[k].first - 1)});
            if (b[k].last >= s.last) {
                rest = false;
                break;
            }
            low = T(b[k].last + 1);
        }
        if (rest)
            out.push_back({low, s.last});
    }
    return out;
}

template <class T>
std::vector<Span<T>> Intersection(const std::vector<Span<T>> &a, const std::vector<Span<T>> &b)
{
    std::vector<Span<T>> out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const T low = std::max(a[i].first, b[j].first), high = std::min(a[i].last, b[j].last);
        if (low <= high)
            out.push_back({low, high});
        if (a[i].last < b[j].last)
            ++i;
        else
            ++j;
    }
    return out;
}

template <class T>
bool Contains(const std::vector<Span<T>> &spans, T address)
{
    const auto after = std::upper_bound(spans.begin(), spans.end(), address,
                                        [](T a, const Span<T> &s) { return a < s.first; });
    return after != spans.begin() && address <= std::prev(after)->last;
}

} // namespace

void AddressSet::add(Family family, Uint128 first, Uint128 last)
{
    if (family == Family::Ipv4) {
        pending4_.push_back({std::uint32_t(first), std::uint32_t(last)});
        if (pending4_.size() >= std::max(kPendingBatch, 2 * v4_.size()))
            Absorb(pending4_, v4_);
    } else {
        pending6_.push_back({first, last});
        if (pending6_.size() >= std::max(kPendingBatch, 2 * v6_.size()))
            Absorb(pending6_, v6_);
    }
}

void AddressSet::normalize()
{
    Absorb(pending4_, v4_);
    Absorb(pending6_, v6_);
}

AddressSet AddressSet::Union(const AddressSet &a, const AddressSet &b)
{
    AddressSet out;
    out.v4_ = octavane::Union(a.v4_, b.v4_);
    out.v6_ = octavane::Union(a.v6_, b.v6_);
    return out;
}

AddressSet AddressSet::Difference(const AddressSet &a, const AddressSet &b)
{
    AddressSet out;
    out.v4_ = octavane::Difference(a.v4_, b.v4_);
    out.v6_ = octavane::Difference(a.v6_, b.v6_);
    return out;
}

AddressSet AddressSet::Intersection(const AddressSet &a, const AddressSet &b)
{
    AddressSet out;
    out.v4_ = octavane::Intersection(a.v4_, b.v4_);
    out.v6_ = octavane::Intersection(a.v6_, b.v6_);
    return out;
}

bool AddressSet::contains(Family family, Uint128 address) const
{
    return family == Family::Ipv4 ? address <= Max<std::uint32_t>() && Contains(v4_, std::uint32_t(address))
                                  : Contains(v6_, address);
}

std::string AddressSet::addressCount(Family family) const
{
    // The sum of the intervals' sizes less one each, plus their number: only all of
    // IPv6 reaches 2^128.
    Uint128 sum = 0;
    std::uint64_t spans = 0;
    forEachSpan(family, [&](Uint128 first, Uint128 last) {
        sum += last - first;
        ++spans;
    });
    if (spans == 1 && sum == Max<Uint128>())
        return "340282366920938463463374607431768211456";
    return DecimalText(sum + spans);
}

std::uint64_t AddressSet::networkCount(Family family) const
{
    std::uint64_t networks = 0;
    forEachSpan(family, [&](Uint128 first, Uint128 last) {
        ForEachNetwork(first, last, FamilyBits(family), [&](Uint128, int) { ++networks; });
    });
    return networks;
}

std::string DecimalText(Uint128 value)
{
    char digits[40];
    char *at = digits + sizeof digits;
    do {
        *--at = char('0' + int(value % 10));
        value /= 10;
    } while (value);
    return std::string(at, std::size_t(digits + sizeof digits - at));
}

void NetworkLookup::add(Family family, Uint128 first, Uint128 last, std::string_view label)
{
    const auto index = std::uint32_t(labels_.size());
    labels_.emplace_back(label);
    const int bits = FamilyBits(family);
    ForEachNetwork(first, last, bits, [&](Uint128 start, int length) {
        const Uint128 end = length == 0 ? FamilyLast(family) : start + ((Uint128(1) << (bits - length)) - 1);
        entries_[int(family)].push_back({start, end, length, index});
    });
}

void NetworkLookup::build()
{
    for (int f = 0; f < 2; ++f) {
        std::vector<Entry> &entries = entries_[f];
        // Outer networks before the ones inside them; of equal ones the first given.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return a.first != b.first ? a.first < b.first : a.length < b.length;
        });
        std::vector<Piece> &pieces = pieces_[f];
        pieces.clear();
        std::vector<const Entry *> open; // networks nested in one another, innermost last
        Uint128 cursor = 0;              // the first address no piece covers yet
        bool done = false;               // the last address of the family is covered
        const auto close = [&](const Entry &e) {
            if (!done && cursor <= e.last)
                pieces.push_back({cursor, e.last, e.label});
            if (e.last == FamilyLast(Family(f)))
                done = true;
            else
                cursor = std::max(cursor, e.last + 1);
        };
        for (const Entry &e : entries) {
            while (!open.empty() && open.back()->last < e.first) {
                close(*open.back());
                open.pop_back();
            }
            if (!open.empty() && open.back()->first == e.first && open.back()->length == e.length)
                continue; // the same network again: the first keeps it
            if (!open.empty() && cursor < e.first)
                pieces.push_back({cursor, e.first - 1, open.back()->label});
            cursor = e.first;
            open.push_back(&e);
        }
        while (!open.empty()) {
            close(*open.back());
            open.pop_back();
        }
        entries.clear();
        entries.shrink_to_fit();
    }
    const std::vector<Piece> &v4 = pieces_[0];
    starts4_.resize(v4.size());
    lasts4_.resize(v4.size());
    labels4_.resize(v4.size());
    for (std::size_t i = 0; i < v4.size(); ++i)
        starts4_[i] = std::uint32_t(v4[i].first), lasts4_[i] = std::uint32_t(v4[i].last), labels4_[i] = v4[i].label;
    index4_.assign(65537, 0);
    std::size_t k = 0;
    for (std::uint32_t top = 0; top <= 65536; ++top) {
        while (k < starts4_.size() && starts4_[k] >> 16 < top)
            ++k;
        index4_[top] = std::uint32_t(k);
    }
    pieces_[0] = {};
}

const std::string *NetworkLookup::find(Family family, Uint128 first, Uint128 last) const
{
    if (family == Family::Ipv4) {
        if (starts4_.empty())
            return nullptr;
        const auto address = std::uint32_t(first), top = address >> 16;
        const auto begin = starts4_.begin();
        // The last piece that starts at or before the address: among the top's, or before.
        std::size_t at = std::size_t(std::upper_bound(begin + index4_[top], begin + index4_[top + 1], address) - begin);
        if (at == 0 || address > lasts4_[--at])
            return nullptr;
        const std::uint32_t label = labels4_[at];
        for (std::uint32_t end = lasts4_[at]; end < last; end = lasts4_[at])
            if (++at == starts4_.size() || starts4_[at] != end + 1)
                return nullptr;
        return &labels_[label];
    }
    const std::vector<Piece> &pieces = pieces_[1];
    auto at = std::upper_bound(pieces.begin(), pieces.end(), first,
                               [](Uint128 a, const Piece &p) { return a < p.first; });
    if (at == pieces.begin() || first > std::prev(at)->last)
        return nullptr;
    const std::uint32_t label = std::prev(at)->label;
    // The pieces after it must follow without a gap up to `last`.
    for (Uint128 end = std::prev(at)->last; end < last; end = at->last, ++at)
        if (at == pieces.end() || at->first != end + 1)
            return nullptr;
    return &labels_[label];
}

} // namespace octavane
