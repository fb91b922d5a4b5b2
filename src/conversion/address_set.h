// Sets of addresses, IPv4 and IPv6 apart: each family as sorted, coalesced intervals,
// so that union, difference and intersection are one linear merge, a lookup a binary
// search, and the result the fewest CIDR networks that cover exactly its addresses.
// One structure serves every set operation of the command line; 128-bit arithmetic
// throughout, an IPv4 interval kept in 8 bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace octavane {

__extension__ typedef unsigned __int128 Uint128;

enum class Family : std::uint8_t { Ipv4, Ipv6 };
inline constexpr int FamilyBits(Family family) { return family == Family::Ipv4 ? 32 : 128; }
inline constexpr Uint128 FamilyLast(Family family)
{
    return family == Family::Ipv4 ? Uint128(0xFFFFFFFFu) : ~Uint128(0);
}

// first..last, both included.
template <class T>
struct Span {
    T first, last;
    bool operator==(const Span &) const = default;
};
using Span4 = Span<std::uint32_t>;
using Span6 = Span<Uint128>;

// Calls out(first, length) for each of the fewest networks that cover first..last
// exactly, in address order.
template <class Out>
void ForEachNetwork(Uint128 first, Uint128 last, int bits, Out &&out);

class AddressSet {
public:
    // Adds first..last of one family (first <= last, within the family); any order, any
    // overlap. Read the set only after normalize().
    void add(Family family, Uint128 first, Uint128 last);
    // Sorts and coalesces what was added.
    void normalize();

    const std::vector<Span4> &ipv4() const { return v4_; }
    const std::vector<Span6> &ipv6() const { return v6_; }
    bool empty() const { return v4_.empty() && v6_.empty(); }
    bool operator==(const AddressSet &other) const { return v4_ == other.v4_ && v6_ == other.v6_; }

    // Of normalized sets, normalized.
    static AddressSet Union(const AddressSet &a, const AddressSet &b);
    static AddressSet Difference(const AddressSet &a, const AddressSet &b);
    static AddressSet Intersection(const AddressSet &a, const AddressSet &b);

    bool contains(Family family, Uint128 address) const;

    // Calls out(first, last) for each interval of a family, in order.
    template <class Out>
    void forEachSpan(Family family, Out &&out) const
    {
        if (family == Family::Ipv4)
            for (const Span4 &s : v4_)
                out(Uint128(s.first), Uint128(s.last));
        else
            for (const Span6 &s : v6_)
                out(s.first, s.last);
    }

    // How many addresses a family holds, in decimal (2^128 for all of IPv6), and in how
    // many networks.
    std::string addressCount(Family family) const;
    std::uint64_t networkCount(Family family) const;

private:
    std::deque<Span4> pending4_;
    std::deque<Span6> pending6_;
    std::vector<Span4> v4_;
    std::vector<Span6> v6_;
};

// Networks with a label each, for the longest match of an address: the networks are cut
// into disjoint pieces, each owned by the longest network over it (the first given of
// equal ones), found by binary search.
class NetworkLookup {
public:
    // A range is added as its networks, each with the label.
    void add(Family family, Uint128 first, Uint128 last, std::string_view label);
    void build();
    // The label of the longest network that holds the address `first`, when the
    // networks hold every address up to `last`; nullptr for none.
    const std::string *find(Family family, Uint128 first, Uint128 last) const;
    bool empty() const { return labels_.empty(); }

private:
    struct Entry {
        Uint128 first, last;
        int length;
        std::uint32_t label;
    };
    struct Piece {
        Uint128 first, last;
        std::uint32_t label;
    };
    std::vector<Entry> entries_[2];
    std::vector<Piece> pieces_[2]; // IPv6; IPv4's move to the compact arrays below
    // IPv4 pieces as three arrays, and for each value of an address's top 16 bits the
    // first piece that starts at or after it: a lookup searches a few pieces' starts.
    std::vector<std::uint32_t> starts4_, lasts4_, labels4_, index4_;
    std::vector<std::string> labels_;
};

// Decimal text of a 128-bit number.
std::string DecimalText(Uint128 value);

template <class Out>
void ForEachNetwork(Uint128 first, Uint128 last, int bits, Out &&out)
{
    const auto trailingZeros = [bits](Uint128 v) {
        const auto low = std::uint64_t(v), high = std::uint64_t(v >> 64);
        const int zeros = low ? __builtin_ctzll(low) : high ? 64 + __builtin_ctzll(high) : 128;
        return zeros < bits ? zeros : bits;
    };
    for (;;) {
        // The largest block aligned at `first` that ends by `last`.
        const Uint128 span = last - first;
        int fits = 128;
        if (span != ~Uint128(0)) {
            const Uint128 count = span + 1;
            const auto high = std::uint64_t(count >> 64), low = std::uint64_t(count);
            fits = high ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(low);
        }
        const int k = std::min(trailingZeros(first), fits);
        out(first, bits - k);
        if (k == 128)
            return;
        const Uint128 end = first + ((Uint128(1) << k) - 1);
        if (end == last)
            return;
        first = end + 1;
    }
}

} // namespace octavane
