// The forms of an IPv4 network in each column: the text of its first address in that
// form followed by "/" and the length the form gives it (96 + N for the compatible and
// mapped forms, 16 + N for 6to4...). The reverse-name columns write the zone of the
// network, when it has one.
#pragma once

#include "conversion/forms.h"
#include "conversion/ipv4_network.h"

#include <optional>
#include <string>
#include <string_view>

namespace octavane {

// The form of a network in a column, spelled as SpellForm spells an address's (the
// Original column is `text` itself); nullopt with the reason when the column has no
// form for it (a reverse name of a network that is no zone).
std::optional<FormPieces> SpellNetworkForm(AddressForm form, std::string_view text, const Ipv4Network &network,
                                           const Nat64Prefix &prefix, char *buffer, std::string &reason);

} // namespace octavane
