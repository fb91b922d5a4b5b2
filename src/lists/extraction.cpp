#include "extraction.h"

#include "conversion/address_text.h"

#include <algorithm>
#include <array>
#include <string>

namespace octavane {
namespace {

constexpr unsigned char kWord = 1, kColon = 2, kDigit = 4, kHex = 8;
constexpr std::array<unsigned char, 256> kClass = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool digit = c >= '0' && c <= '9', lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        table[std::size_t(c)] = (digit || lower || upper || c == '.' ? kWord : 0) | (c == ':' ? kColon : 0)
                                | (digit ? kDigit : 0) | (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') ? kHex : 0);
    }
    return table;
}();

unsigned char Class(char c) { return kClass[static_cast<unsigned char>(c)]; }

bool IsIPv4(std::string_view text)
{
    if (text.size() < 7 || text.size() > 15)
        return false;
    // Words of a log are mostly no address: those of digits and dots only are read.
    for (const char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    return ReadStrictIPv4(text).has_value();
}

// A run without its sentence-ending dots.
std::string_view WithoutFinalDots(std::string_view run)
{
    while (run.ends_with('.'))
        run.remove_suffix(1);
    return run;
}

// Eight groups of two hex digits: a MAC address written as EUI-64, not an IPv6 address.
bool MacStyle(std::string_view text)
{
    if (text.size() != 23)
        return false;
    for (std::size_t i = 2; i < text.size(); i += 3)
        if (text[i] != ':')
            return false;
    return true;
}

// The longest tail of the text, the whole or after one of its colons, that is an IPv6
// address (and not MAC-style); empty when none is.
std::string_view TrailingIPv6(std::string_view text)
{
    for (std::size_t start = 0; start < text.size();) {
        const std::string_view tail = text.substr(start);
        Ipv6Bytes unused;
        if (ReadIPv6(tail, unused))
            return MacStyle(tail) ? std::string_view() : tail;
        const std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    return {};
}

// A run of hex digits and colons that an IPv6 address was meant to be: it holds "::",
// or three colons, a group of three or four hex digits and a hex letter (times such as
// 2026:10:22:01 and MAC addresses are none).
bool LikeIpv6(std::string_view run)
{
    std::size_t colons = 0, digits = 0, longest = 0;
    bool letter = false, colon = false;
    for (const char c : run) {
        if (c == ':') {
            if (colon) // "::"
                return true;
            colon = true;
            ++colons;
            digits = 0;
        } else {
            colon = false;
            digits = Class(c) & kHex ? digits + 1 : 5; // a group of other letters is no group
            letter = letter || ((Class(c) & kHex) && !(Class(c) & kDigit));
            if (digits <= 4)
                longest = std::max(longest, digits);
        }
    }
    return colons >= 3 && longest >= 3 && letter;
}

// The addresses of one run of word characters (with colons when `ipv6`); `seen` holds the
// classes of its characters.
void ScanRun(std::string_view run, bool ipv6, unsigned seen, bool like, std::vector<FoundText> &found)
{
    const auto ipv4 = [&](std::string_view part) {
        part = WithoutFinalDots(part);
        if (part.size() >= 7 && (Class(part[0]) & Class(part.back()) & kDigit) && IsIPv4(part))
            found.push_back({FoundText::Is::Ipv4, part});
    };
    if (!ipv6 || !(seen & kColon))
        return seen & kDigit ? ipv4(run) : void();
    // A colon belongs to an IPv6 address, or else separates words ("host:10.0.0.1:443").
    std::string_view address = WithoutFinalDots(run);
    if (address.ends_with(':') && !address.ends_with("::"))
        address.remove_suffix(1);
    // Without "::", an address has six colons at least; counted in one pass of the run,
    // whose words are mostly short (times, "https:", "rv:120.0").
    std::size_t colons = 0;
    bool gap = false;
    for (std::size_t i = 0; i < address.size(); ++i)
        if (address[i] == ':') {
            gap = gap || (i > 0 && address[i - 1] == ':');
            ++colons;
        }
    // A word and a colon before an address are no part of it ("IPv6:2001:db8::25" in
    // Postfix logs, "added:2001:db8::30"): the longest run after a colon that is one.
    if (const std::string_view v6 = gap || colons >= 6 ? TrailingIPv6(address) : std::string_view();
        !v6.empty()) {
        // What stands before it is a word, or the first groups of a text like an address.
        const std::string_view before = address.substr(0, address.size() - v6.size());
        const bool word = before.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos
                          || before.find_first_of("0123456789:", 0) == before.size() - 1;
        if (before.empty() || word || !like || !LikeIpv6(address))
            return found.push_back({FoundText::Is::Ipv6, v6});
        return found.push_back({FoundText::Is::AddressLike, address});
    }
    if (const std::string_view whole = WithoutFinalDots(run); like && LikeIpv6(whole))
        return found.push_back({FoundText::Is::AddressLike, whole});
    if (!(seen & kDigit))
        return;
    std::size_t start = 0;
    while (start <= run.size()) {
        const std::size_t colon = std::min(run.find(':', start), run.size());
        ipv4(run.substr(start, colon - start));
        start = colon + 1;
    }
}

// The digits that end at `end` (`before`) or start after `at`.
const char *NumberStart(const char *end, const char *lineStart)
{
    while (end > lineStart && (Class(end[-1]) & kDigit))
        --end;
    return end;
}
const char *NumberEnd(const char *start, const char *lineEnd)
{
    while (start < lineEnd && (Class(*start) & kDigit))
        ++start;
    return start;
}

// Adds the chains of four or more numbers of one to three digits, joined by single dots
// or by single dashes, that are not all inside the addresses found, and merges what
// overlaps.
void AddAddressLike(std::string_view line, const std::vector<const char *> &joints, std::vector<FoundText> &found)
{
    const std::size_t addresses = found.size();
    const auto inside = [&](const char *at) {
        return std::any_of(found.begin(), found.begin() + qsizetype(addresses), [&](const FoundText &f) {
            return at >= f.text.data() && at < f.text.data() + f.text.size();
        });
    };
    const char *const begin = line.data(), *const end = begin + line.size();
    const auto linked = [&](const char *a, const char *b) {
        return *a == *b && b - a >= 2 && b - a <= 4 && NumberEnd(a + 1, end) == b;
    };
    for (std::size_t i = 0; i < joints.size();) {
        std::size_t j = i;
        while (j + 1 < joints.size() && linked(joints[j], joints[j + 1]))
            ++j;
        const std::size_t next = j + 1;
        // A number of more than three digits ends a chain.
        while (i <= j && joints[i] - NumberStart(joints[i], begin) > 3)
            ++i;
        while (j + 1 > i && NumberEnd(joints[j] + 1, end) - joints[j] - 1 > 3)
            --j;
        if (j + 1 >= i + 3) {
            const char *first = NumberStart(joints[i], begin), *last = NumberEnd(joints[j] + 1, end);
            bool outside = !inside(first);
            for (std::size_t k = i; k <= j; ++k)
                outside = outside || !inside(joints[k] + 1);
            if (outside)
                found.push_back({FoundText::Is::AddressLike, std::string_view(first, std::size_t(last - first))});
        }
        i = next;
    }
    if (found.size() == addresses)
        return;
    std::sort(found.begin(), found.end(), [](const FoundText &a, const FoundText &b) { return a.text.data() < b.text.data(); });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        FoundText &last = found[kept > 0 ? kept - 1 : 0];
        const FoundText &next = found[i];
        if (kept > 0 && next.text.data() < last.text.data() + last.text.size()) {
            const char *stop = std::max(last.text.data() + last.text.size(), next.text.data() + next.text.size());
            last = {FoundText::Is::AddressLike, std::string_view(last.text.data(), std::size_t(stop - last.text.data()))};
        } else {
            found[kept++] = next;
        }
    }
    found.resize(kept);
}

} // namespace

void ScanAddresses(std::string_view line, bool ipv6, std::vector<FoundText> &found, bool like)
{
    found.clear();
    const unsigned char wordClass = ipv6 ? kWord | kColon : kWord;
    const char *const begin = line.data(), *const end = begin + line.size();
    // The dots and dashes between two digits: where the chains of numbers are.
    thread_local std::vector<const char *> joints;
    joints.clear();
    const auto joint = [&](const char *at) {
        if (like && at > begin && at + 1 < end && (Class(at[-1]) & Class(at[1]) & kDigit))
            joints.push_back(at);
    };
    for (const char *p = begin; p < end;) {
        if (!(Class(*p) & wordClass)) {
            if (*p == '-')
                joint(p);
            ++p;
            continue;
        }
        const char *start = p;
        unsigned seen = 0;
        for (; p < end && (Class(*p) & wordClass); ++p) {
            seen |= Class(*p);
            if (*p == '.')
                joint(p);
        }
        ScanRun(std::string_view(start, std::size_t(p - start)), ipv6, seen, like, found);
    }
    if (joints.size() >= 3)
        AddAddressLike(line, joints, found);
}

void FindAddresses(std::string_view line, bool ipv6, std::vector<std::string_view> &found)
{
    thread_local std::vector<FoundText> all;
    ScanAddresses(line, ipv6, all, false);
    found.clear();
    for (const FoundText &f : all)
        if (f.is != FoundText::Is::AddressLike)
            found.push_back(f.text);
}

} // namespace octavane
