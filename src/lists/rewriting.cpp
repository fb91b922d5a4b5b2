#include "rewriting.h"

#include "conversion/address_text.h"

namespace octavane {

void LineRewriter::rewrite(std::string_view line, std::string &out, std::vector<Removed> &removed)
{
    removed.clear();
    ScanAddresses(line, true, found_);
    std::size_t at = 0;
    std::string reason;
    for (const FoundText &f : found_) {
        const std::size_t start = std::size_t(f.text.data() - line.data());
        out.append(line.substr(at, start - at));
        at = start + f.text.size();
        switch (f.is) {
        case FoundText::Is::Ipv4: {
            char text[16];
            out.append(text, std::size_t(WriteDotted(map_.ipv4(*ReadStrictIPv4(f.text, reason)), text) - text));
            break;
        }
        case FoundText::Is::Ipv6:
            if (ipv6_) {
                AppendMappedIpv6(f.text, map_, settings_, out);
            } else if (keepIpv6_) {
                const std::size_t colon = f.text.rfind(':');
                const std::string_view tail = f.text.substr(colon + 1);
                const auto address = ReadStrictIPv4(tail, reason);
                out.append(f.text.substr(0, address ? colon + 1 : f.text.size()));
                if (address) {
                    char text[16];
                    out.append(text, std::size_t(WriteDotted(map_.ipv4(*address), text) - text));
                }
            } else {
                out.append(kRemovedMarker);
                removed.push_back({f.text, true});
            }
            break;
        case FoundText::Is::AddressLike:
            out.append(kRemovedMarker);
            removed.push_back({f.text, false});
            break;
        }
    }
    out.append(line.substr(at));
}

} // namespace octavane
