// Lines of free text written back with every address replaced (a log made fit to share):
// each address found is mapped in its spelling, and each text like an address that is
// none is replaced by a marker, so that no address passes whole.
#pragma once

#include "conversion/anonymize.h"
#include "lists/extraction.h"

#include <string>
#include <string_view>
#include <vector>

namespace octavane {

inline constexpr std::string_view kRemovedMarker = "[removed]";

class LineRewriter {
public:
    // IPv6 addresses are mapped with `ipv6`; else each is removed, unless `keepIpv6`
    // keeps it (its dotted tail is mapped all the same).
    LineRewriter(AddressMap &map, const DecodeSettings &settings, bool ipv6, bool keepIpv6)
        : map_(map), settings_(settings), ipv6_(ipv6), keepIpv6_(keepIpv6)
    {
    }

    struct Removed {
        std::string_view text; // within the line
        bool ipv6;             // an IPv6 address, not a text like an address
    };
    // Appends the line rewritten; `removed` gets what the marker replaced.
    void rewrite(std::string_view line, std::string &out, std::vector<Removed> &removed);

private:
    AddressMap &map_;
    const DecodeSettings &settings_;
    bool ipv6_, keepIpv6_;
    std::vector<FoundText> found_;
};

} // namespace octavane
