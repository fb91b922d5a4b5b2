// What an IPv6 address with no IPv4 inside is, in the words a refusal uses: its block
// in the IANA IPv6 special-purpose registry where one says more than "no embedding".
#pragma once

#include "conversion/ipv6_address.h"

#include <string_view>

namespace octavane {

// "it is a documentation address", "it is a unique local address"...; "it is under no
// known embedding" for any other address.
std::string_view NoEmbeddingReason(const Ipv6Bytes &address);

} // namespace octavane
