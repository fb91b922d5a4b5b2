// The addresses inside a line of free text (a log, a mail, a configuration file).
#pragma once

#include <string_view>
#include <vector>

namespace octavane {

// Every IPv4 address in the line, in order: four numbers joined by dots, read strictly,
// that are not part of a longer run of digits, dots or letters ("1.2.3.4.5", "v1.2.3.4"
// and "1.2.3.4a" give nothing); a dot that ends a sentence does not count. With
// `ipv6`, IPv6 addresses too: a run of hex digits and colons, with an optional dotted
// tail, that is an IPv6 address as a whole. `found` is cleared first.
void FindAddresses(std::string_view line, bool ipv6, std::vector<std::string_view> &found);

} // namespace octavane
