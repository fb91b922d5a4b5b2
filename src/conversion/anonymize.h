// Addresses made fit to share: cut to the prefix a preset keeps (anonymised), or mapped
// to other addresses by a key (pseudonymised, cryptopan.h). An IPv6 address with an IPv4
// address inside keeps its embedding: the IPv4 inside is mapped as IPv4 and put back, the
// bits that name the embedding stay, the rest is mapped as IPv6. Texts keep their
// spelling where they can: a dotted tail stays dotted, a group keeps its case and width.
#pragma once

#include "conversion/decode.h"

#include <optional>
#include <string>
#include <string_view>

namespace octavane {

// What replaces each address.
class AddressMap {
public:
    virtual ~AddressMap() = default;
    virtual quint32 ipv4(quint32 address) = 0;
    // The whole address, without regard to what it embeds.
    virtual Bits128 ipv6(const Bits128 &address) = 0;
    // The bits a network keeps (a shorter network is widened to it): all but for cutting.
    virtual int keptIpv4() const { return 32; }
    virtual int keptIpv6() const { return 128; }
};

// Anonymising: the first `ipv4` or `ipv6` bits stay, the others become zero.
class PrefixCut final : public AddressMap {
public:
    PrefixCut(int ipv4Bits, int ipv6Bits) : ipv4_(ipv4Bits), ipv6_(ipv6Bits) {}
    quint32 ipv4(quint32 address) override;
    Bits128 ipv6(const Bits128 &address) override;
    int keptIpv4() const override { return ipv4_; }
    int keptIpv6() const override { return ipv6_; }

private:
    int ipv4_, ipv6_;
};

// "standard" (/24, /56), "careful" (/20, /48), "paranoid" (/16, /40) or "ipv4=N,ipv6=M";
// nullopt with the reason.
inline constexpr std::string_view kAnonymizePresets[] = {"standard", "careful", "paranoid"};
std::optional<PrefixCut> ParseAnonymizePreset(std::string_view text, std::string &reason);

// An IPv6 address mapped with its embedding, when it has one.
Bits128 MapIpv6(const Bits128 &address, AddressMap &map, const DecodeSettings &settings);

// Appends the IPv6 text `original` (as ReadIPv6 reads it) mapped, in its spelling.
void AppendMappedIpv6(std::string_view original, AddressMap &map, const DecodeSettings &settings, std::string &out);
// Appends `address` written as `original` is: its groups' widths and case, its "::" and
// its dotted tail; in RFC 5952 text in its case where the "::" would hide a group that
// is not zero.
void AppendIpv6Like(std::string_view original, const Ipv6Bytes &address, std::string &out);

// Appends the text of an address, a network, a range, a reverse name or a bracketed
// address with its port (any text that reading accepts) mapped, in its spelling; a
// network and a range are widened to the bits the map keeps. False, with nothing
// appended, for another text, and for a range when the map keeps every bit.
bool AppendMappedText(std::string_view text, AddressMap &map, const DecodeSettings &settings, std::string &out);

} // namespace octavane
