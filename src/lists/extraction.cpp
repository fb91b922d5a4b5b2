#include "extraction.h"

#include "conversion/address_text.h"

#include <string>

namespace octavane {
namespace {

bool Word(char c, bool colon)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || (colon && c == ':');
}

bool IsIPv4(std::string_view text)
{
    if (text.size() < 7 || text.size() > 15)
        return false;
    // Words of a log are mostly no address: those of digits and dots only are read.
    for (const char c : text)
        if ((c < '0' || c > '9') && c != '.')
            return false;
    std::string unused;
    return ReadStrictIPv4(text, unused).has_value();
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

} // namespace

void FindAddresses(std::string_view line, bool ipv6, std::vector<std::string_view> &found)
{
    found.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (!Word(line[i], ipv6)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool colon = false;
        for (; end < line.size() && Word(line[end], ipv6); ++end)
            colon |= line[end] == ':';
        const std::string_view run = line.substr(i, end - i);
        i = end;
        if (!colon) {
            if (const std::string_view address = WithoutFinalDots(run); IsIPv4(address))
                found.push_back(address);
            continue;
        }
        // A colon belongs to an IPv6 address, or else separates words ("host:10.0.0.1:443").
        std::string_view address = WithoutFinalDots(run);
        if (address.ends_with(':') && !address.ends_with("::"))
            address.remove_suffix(1);
        // A word and a colon before an address are no part of it ("IPv6:2001:db8::25" in
        // Postfix logs, "added:2001:db8::30"): the longest run after a colon that is one.
        if (const std::string_view v6 = TrailingIPv6(address); !v6.empty()) {
            found.push_back(v6);
            continue;
        }
        std::size_t start = 0;
        while (start <= run.size()) {
            const std::size_t colon = std::min(run.find(':', start), run.size());
            if (const std::string_view part = WithoutFinalDots(run.substr(start, colon - start)); IsIPv4(part))
                found.push_back(part);
            start = colon + 1;
        }
    }
}

} // namespace octavane
