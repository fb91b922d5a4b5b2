#include "extraction.h"

#include "conversion/embeddings.h"
#include "conversion/ipv6_text.h"

#include <string>

namespace octavane {
namespace {

bool Word(char c, bool colon)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || (colon && c == ':');
}

bool IsIPv4(std::string_view text)
{
    std::string unused;
    return text.size() >= 7 && text.size() <= 15 && ReadStrictIPv4(text, unused).has_value();
}

// A run without its sentence-ending dots.
std::string_view WithoutFinalDots(std::string_view run)
{
    while (run.ends_with('.'))
        run.remove_suffix(1);
    return run;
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
        while (end < line.size() && Word(line[end], ipv6))
            ++end;
        const std::string_view run = line.substr(i, end - i);
        i = end;
        if (!ipv6 || run.find(':') == std::string_view::npos) {
            if (const std::string_view address = WithoutFinalDots(run); IsIPv4(address))
                found.push_back(address);
            continue;
        }
        // A colon belongs to an IPv6 address, or else separates words ("host:10.0.0.1:443").
        std::string_view address = WithoutFinalDots(run);
        if (address.ends_with(':') && !address.ends_with("::"))
            address.remove_suffix(1);
        // A word before a colon is no part of an address ("IPv6:2001:db8::25" in Postfix logs).
        if (const std::size_t letter = address.find_last_not_of("0123456789abcdefABCDEF:."); letter != std::string_view::npos)
            address.remove_prefix(std::min(address.find(':', letter), address.size() - 1) + 1);
        Ipv6Bytes unused;
        if (ReadIPv6(address, unused)) {
            found.push_back(address);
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
