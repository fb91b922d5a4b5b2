#include "reading.h"

#include "conversion/ipv4_network.h"

namespace octavane {
namespace {

void Refuse(TextReading &reading, std::string reason)
{
    reading.is = TextReading::Is::Refused;
    reading.reason = std::move(reason);
}

// "A-B" of two strict addresses, A <= B. False when the text is no range at all (its
// part before the dash is no address); a range that is wrong is refused.
bool ReadRange(std::string_view text, TextReading &reading)
{
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos)
        return false;
    const auto first = ReadStrictIPv4(text.substr(0, dash));
    if (!first)
        return false;
    std::string reason;
    const auto last = ReadStrictIPv4(text.substr(dash + 1), reason);
    if (!last) {
        Refuse(reading, "the end of the range is no address: " + reason);
    } else if (*last < *first) {
        Refuse(reading, "the range ends before it starts");
    } else {
        reading.is = TextReading::Is::Range;
        reading.decoded = {};
        reading.decoded.outcome = DecodeOutcome::Found;
        reading.decoded.ipv4 = *first;
        reading.last = *last;
    }
    return true;
}

} // namespace

void ReadText(std::string_view text, const ReadingSettings &settings, TextReading &reading)
{
    // An address first, the common case; a range only when the text is nothing else.
    const auto range = [&] { return text.find('-') != std::string_view::npos && ReadRange(text, reading); };
    Decoded &d = reading.decoded;
    if (settings.decode) {
        d = Decode(text, settings.decodeSettings);
        if (!d.ok()) {
            if (range())
                return;
            return Refuse(reading, NoIpv4Reason(text, d));
        }
    } else if (const auto address = ReadStrictIPv4(text)) {
        d = {};
        d.outcome = DecodeOutcome::Found;
        d.ipv4 = *address;
    } else if (range()) {
        return;
    } else if (text.find('/') != std::string_view::npos) {
        const auto network = ReadIPv4Network(text, reading.reason);
        if (!network)
            return Refuse(reading, std::move(reading.reason));
        d = {};
        d.outcome = DecodeOutcome::Found;
        d.ipv4 = network->first;
        d.length = network->length;
    } else {
        reading.is = TextReading::Is::Refused; // worded only now: a text that is a network was read once
        WordIPv4Refusal(text, reading.reason);
        return;
    }
    reading.is = d.network() ? TextReading::Is::Network : TextReading::Is::Address;
    reading.last = d.network() ? Ipv4Network{d.ipv4, d.length}.last() : d.ipv4;
}

} // namespace octavane
