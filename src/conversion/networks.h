// IPv4 networks ("192.0.2.0/24") and their forms: each column writes the network's
// form, the text of its first address in that form followed by "/" and the length the
// form gives it (96 + N for the compatible and mapped forms, 16 + N for 6to4...). The
// reverse-name columns write the zone of the network, when it has one.
#pragma once

#include "conversion/forms.h"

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

// A network length: a number from 0 to `most` without leading zeros.
std::optional<int> ReadLength(std::string_view digits, int most);

// Reads "A.B.C.D/N": a strict IPv4 address, N from 0 to 32, no host bit set. nullopt
// with the reason ("host bits set in 192.0.2.1/24; the network is 192.0.2.0/24").
std::optional<Ipv4Network> ReadIPv4Network(std::string_view text, std::string &reason);

// "192.0.2.0/24" into a buffer of at least 18 bytes; returns its end.
char *WriteNetwork(const Ipv4Network &network, char *out);

// The form of a network in a column, spelled as SpellForm spells an address's (the
// Original column is `text` itself); nullopt with the reason when the column has no
// form for it (a reverse name of a network that is no zone).
std::optional<FormPieces> SpellNetworkForm(AddressForm form, std::string_view text, const Ipv4Network &network,
                                           const Nat64Prefix &prefix, char *buffer, std::string &reason);

} // namespace octavane
