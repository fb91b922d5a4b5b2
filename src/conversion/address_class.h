// What kind of IPv4 address it is: its block in the IANA IPv4 special-purpose address
// registry, or global.
#pragma once

#include <QtGlobal>

#include <optional>
#include <string_view>

namespace octavane {

enum class AddressClass {
    ThisNetwork, Private, Shared, Loopback, LinkLocal, Protocol, Documentation, As112, Amt, SixToFourRelay,
    Benchmarking, Multicast, Reserved, Broadcast, Global
};

AddressClass ClassOf(quint32 address);
// The class of every address from `first` to `last` when they all lie in one block (or
// all outside every block: global); nullopt when they do not.
std::optional<AddressClass> ClassOfRange(quint32 first, quint32 last);
// The RFC that sets aside the block holding the address ("1918"); empty for a global one.
std::string_view ClassRfc(quint32 address);
// The name users see: "private", "documentation", "6to4-relay", "global"...
std::string_view ClassName(AddressClass addressClass);

} // namespace octavane
