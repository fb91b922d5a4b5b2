#include "set_reading.h"

#include "conversion/address_text.h"
#include "conversion/ipv6_address.h"
#include "conversion/ipv4_network.h"

namespace octavane {
namespace {

Uint128 ToNumber(const Ipv6Bytes &bytes)
{
    const Bits128 bits = Bits128::Of(bytes);
    return Uint128(bits.high) << 64 | bits.low;
}

bool ReadAddress6(std::string_view text, Uint128 &address)
{
    Ipv6Bytes bytes;
    if (!ReadIPv6(text, bytes))
        return false;
    address = ToNumber(bytes);
    return true;
}

std::string Text6(Uint128 address)
{
    char buffer[kMaxIPv6Length + 1];
    return std::string(buffer, std::size_t(WriteIpv6Address(address, buffer) - buffer));
}

// An IPv6 address, in brackets or not, a network or a range.
bool ReadIpv6Entry(std::string_view text, SetEntry &entry, std::string &reason)
{
    entry.family = Family::Ipv6;
    entry.range = false;
    if (text.starts_with('[')) {
        if (!text.ends_with(']') || !ReadAddress6(text.substr(1, text.size() - 2), entry.first)) {
            reason = "not an IPv6 address in brackets";
            return false;
        }
        entry.last = entry.first;
        return true;
    }
    if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        if (!ReadAddress6(text.substr(0, dash), entry.first) || !ReadAddress6(text.substr(dash + 1), entry.last)) {
            reason = "not a range of two IPv6 addresses";
            return false;
        }
        if (entry.last < entry.first) {
            reason = "the range ends before it starts";
            return false;
        }
        entry.range = true;
        return true;
    }
    const std::size_t slash = text.find('/');
    if (!ReadAddress6(text.substr(0, slash), entry.first)) {
        reason = "not an IPv6 address";
        return false;
    }
    if (slash == std::string_view::npos) {
        entry.last = entry.first;
        return true;
    }
    const auto length = ReadLength(text.substr(slash + 1), 128);
    if (!length) {
        reason = "the length must be a number from 0 to 128 without leading zeros: '" + std::string(text.substr(slash + 1)) + "'";
        return false;
    }
    const Uint128 host = *length == 0 ? ~Uint128(0) : (Uint128(1) << (128 - *length)) - 1;
    if (entry.first & host) {
        reason = "host bits set in " + std::string(text) + "; the network is " + Text6(entry.first & ~host) + "/"
                 + std::to_string(*length);
        return false;
    }
    entry.last = entry.first | host;
    return true;
}

void FromReading(const TextReading &reading, SetEntry &entry)
{
    entry.family = Family::Ipv4;
    entry.decoded = reading.decoded;
    entry.first = reading.first();
    entry.last = reading.last;
    entry.range = reading.is == TextReading::Is::Range;
}

bool LooksIpv6(std::string_view text) { return text.find(':') != std::string_view::npos || text.starts_with('['); }

} // namespace

bool ReadSetEntry(std::string_view text, const ReadingSettings &settings, TextReading &scratch, SetEntry &entry,
                  std::string &reason)
{
    ReadText(text, settings, scratch);
    if (scratch.is != TextReading::Is::Refused) {
        FromReading(scratch, entry);
        return true;
    }
    if (!LooksIpv6(text)) {
        reason = std::move(scratch.reason);
        return false;
    }
    // With decoding, IPv6 text without an IPv4 address inside is IPv6 all the same; a
    // text that is no address keeps its reason.
    if (ReadIpv6Entry(text, entry, reason))
        return true;
    if (settings.decode && !text.starts_with('[') && text.find('-') == std::string_view::npos)
        reason = std::move(scratch.reason);
    return false;
}

SetLine SplitSetLine(std::string_view line)
{
    // One pass: the list's lines are many and short.
    std::size_t tab = std::string_view::npos, end = 0;
    for (; end < line.size() && line[end] != '#' && line[end] != ';'; ++end)
        if (line[end] == '\t' && tab == std::string_view::npos)
            tab = end;
    line = line.substr(0, end);
    SetLine parts{TrimBlanks(line.substr(0, tab)), {}};
    if (tab != std::string_view::npos)
        parts.label = TrimBlanks(line.substr(tab + 1));
    return parts;
}

char *WriteIpv6Address(Uint128 address, char *out)
{
    // IPv4-mapped addresses in mixed notation, as RFC 5952 section 5 recommends.
    const bool mapped = address >> 32 == 0xFFFF;
    return WriteIPv6(Bits128{std::uint64_t(address >> 64), std::uint64_t(address)}.bytes(), mapped, out);
}

char *WriteSetNetwork(Family family, Uint128 first, int length, char *out)
{
    char *end = family == Family::Ipv4 ? WriteDotted(quint32(first), out) : WriteIpv6Address(first, out);
    if (length == FamilyBits(family))
        return end;
    *end++ = '/';
    const std::string digits = std::to_string(length);
    return std::copy(digits.begin(), digits.end(), end);
}

} // namespace octavane
