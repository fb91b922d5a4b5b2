#include "ipv6_class.h"

namespace octavane {

std::string_view NoEmbeddingReason(const Ipv6Bytes &a)
{
    const unsigned first16 = unsigned(a[0]) << 8 | a[1];
    if ((first16 == 0x2001 && a[2] == 0x0d && a[3] == 0xb8) || (first16 & 0xfff0) == 0x3ff0)
        return "it is a documentation address"; // RFC 3849, RFC 9637
    if ((a[0] & 0xfe) == 0xfc)
        return "it is a unique local address"; // RFC 4193
    if ((first16 & 0xffc0) == 0xfe80)
        return "it is a link-local address";
    if (a[0] == 0xff)
        return "it is a multicast address";
    return "it is under no known embedding";
}

} // namespace octavane
