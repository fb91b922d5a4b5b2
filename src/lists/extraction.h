// The addresses inside a line of free text (a log, a mail, a configuration file).
#pragma once

#include <string_view>
#include <vector>

namespace octavane {

// What a run of a line is: an address, or a text like one that is none (which a
// rewritten line must not keep).
struct FoundText {
    enum class Is { Ipv4, Ipv6, AddressLike } is;
    std::string_view text; // within the line
};

// Every IPv4 address in the line, in order: four numbers joined by dots, read strictly,
// that are not part of a longer run of digits, dots or letters ("1.2.3.4.5", "v1.2.3.4"
// and "1.2.3.4a" give nothing); a dot that ends a sentence does not count. With
// `ipv6`, IPv6 addresses too: a run of hex digits and colons, with an optional dotted
// tail, that is an IPv6 address as a whole. `found` is cleared first.
void FindAddresses(std::string_view line, bool ipv6, std::vector<std::string_view> &found);

// The same addresses, and the texts like addresses that are none, in order and never
// overlapping: four or more numbers of one to three digits joined by single dots, or by
// single dashes (a host name such as host-192-0-2-1), that are not all inside addresses
// found ("1.2.3.4.5", "v1.2.3.4", "010.1.2.3"); with `ipv6` also a run of hex digits and
// colons that holds "::", or three colons and a group of three or four digits, and is no
// address ("2001:db8::1::2"). Where such a text overlaps an address, the text covers both.
// Without `like`, the addresses alone, as FindAddresses finds them.
void ScanAddresses(std::string_view line, bool ipv6, std::vector<FoundText> &found, bool like = true);

} // namespace octavane
