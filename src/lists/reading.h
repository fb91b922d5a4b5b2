// What a text is read as: an IPv4 address, a network ("192.0.2.0/24"), a range
// ("10.0.0.10-10.0.0.20"), or, when decoding, any text with an IPv4 address inside
// (an IPv6 address or network, a reverse name). The text comes trimmed; reading it
// allocates nothing unless it is refused.
#pragma once

#include "conversion/decode.h"

#include <string>
#include <string_view>

namespace octavane {

struct ReadingSettings {
    bool decode = false;
    DecodeSettings decodeSettings;
};

struct TextReading {
    enum class Is { Address, Network, Range, Refused } is = Is::Refused;
    // The address, or the network's or range's first address, with its kind of
    // embedding; for a network also its length.
    Decoded decoded;
    quint32 last = 0;   // the last address of a network or a range
    std::string reason; // why it was refused
    quint32 first() const { return decoded.ipv4; }
    quint64 size() const { return quint64(last) - decoded.ipv4 + 1; }
};

void ReadText(std::string_view text, const ReadingSettings &settings, TextReading &reading);

} // namespace octavane
