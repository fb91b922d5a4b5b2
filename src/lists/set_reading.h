// What the set operations read: a text as an IPv4 or IPv6 address, network or range
// (with decoding, IPv6 text with an IPv4 address inside as that IPv4 address or
// network), and a line of a file they read, with its comment and its label.
#pragma once

#include "conversion/address_set.h"
#include "lists/reading.h"

#include <string>
#include <string_view>

namespace octavane {

struct SetEntry {
    Family family = Family::Ipv4;
    Uint128 first = 0, last = 0;
    // IPv4: the address or network read, with its embedding (for the columns).
    Decoded decoded;
    bool range = false;
};

// Reads a trimmed text: an IPv4 address, network or range as ReadText reads them, or an
// IPv6 address ("2001:db8::1", "[2001:db8::1]"), network ("2001:db8::/32", no host bit
// set) or range ("2001:db8::1-2001:db8::ff"). With decoding, an IPv4 address inside
// IPv6 text counts as that IPv4 address; without it, IPv6 text is IPv6, whatever it
// holds. False with the reason.
bool ReadSetEntry(std::string_view text, const ReadingSettings &settings, TextReading &scratch, SetEntry &entry,
                  std::string &reason);

// A line of a file that a set operation reads: a '#' or ';' starts a comment to the end;
// the entry ends at a TAB, and the rest is its label. Both without the blanks and tabs
// around them.
struct SetLine {
    std::string_view entry, label;
};
SetLine SplitSetLine(std::string_view line);

// The IPv6 address of 128 bits, as RFC 5952 text (an IPv4-mapped one in mixed notation),
// into a buffer of at least 46 bytes.
char *WriteIpv6Address(Uint128 address, char *out);
// A network of its family as text: the address alone for /32 and /128, else
// "address/length"; into a buffer of at least 50 bytes.
char *WriteSetNetwork(Family family, Uint128 first, int length, char *out);

} // namespace octavane
