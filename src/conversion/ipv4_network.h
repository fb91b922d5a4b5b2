// IPv4 networks ("192.0.2.0/24"): read strictly, written, and their first and last
// addresses.
#pragma once

#include "conversion/address_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace octavane {

struct Ipv4Network {
    quint32 first = 0;
    int length = 32;
    quint32 last() const { return first | (length >= 32 ? 0u : ~0u >> length); }
    quint64 size() const { return quint64(1) << (32 - length); }
};
inline quint32 NetworkMask(int length) { return length == 0 ? 0u : ~0u << (32 - length); }

// A network length: a number from 0 to `most` without leading zeros. Inline: an optional
// returned from a call is put together in memory and read back in a load that waits
// on the stores.
inline std::optional<int> ReadLength(std::string_view digits, int most)
{
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value <= most ? std::optional(value) : std::nullopt;
}

// Reads "A.B.C.D/N": a strict IPv4 address, N from 0 to 32, no host bit set. nullopt
// with the reason ("host bits set in 192.0.2.1/24; the network is 192.0.2.0/24").
std::optional<Ipv4Network> ReadIPv4Network(std::string_view text, std::string &reason);

// "192.0.2.0/24" into a buffer of at least 18 bytes; returns its end.
char *WriteNetwork(const Ipv4Network &network, char *out);

// "/N" into a buffer of at least 4 bytes; returns its end.
char *WriteLength(int length, char *out);

} // namespace octavane
