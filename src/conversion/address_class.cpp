#include "address_class.h"

#include "conversion/ipv4_network.h"

#include <array>

namespace octavane {
namespace {

struct Block {
    Ipv4Network network;
    AddressClass addressClass;
    std::string_view rfc; // the RFC that sets the block aside
};

constexpr quint32 A(unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0)
{
    return quint32(a << 24 | b << 16 | c << 8 | d);
}

// The broadcast address first: it lies inside 240/4.
constexpr std::array<Block, 19> kBlocks = {{
    {{A(255, 255, 255, 255), 32}, AddressClass::Broadcast, "919"},
    {{A(0), 8}, AddressClass::ThisNetwork, "1122"},
    {{A(10), 8}, AddressClass::Private, "1918"},
    {{A(100, 64), 10}, AddressClass::Shared, "6598"},
    {{A(127), 8}, AddressClass::Loopback, "1122"},
    {{A(169, 254), 16}, AddressClass::LinkLocal, "3927"},
    {{A(172, 16), 12}, AddressClass::Private, "1918"},
    {{A(192, 0, 0), 24}, AddressClass::Protocol, "6890"},
    {{A(192, 0, 2), 24}, AddressClass::Documentation, "5737"},
    {{A(192, 31, 196), 24}, AddressClass::As112, "7535"},
    {{A(192, 52, 193), 24}, AddressClass::Amt, "7450"},
    {{A(192, 88, 99), 24}, AddressClass::SixToFourRelay, "7526"},
    {{A(192, 168), 16}, AddressClass::Private, "1918"},
    {{A(192, 175, 48), 24}, AddressClass::As112, "7534"},
    {{A(198, 18), 15}, AddressClass::Benchmarking, "2544"},
    {{A(198, 51, 100), 24}, AddressClass::Documentation, "5737"},
    {{A(203, 0, 113), 24}, AddressClass::Documentation, "5737"},
    {{A(224), 4}, AddressClass::Multicast, "5771"},
    {{A(240), 4}, AddressClass::Reserved, "1112"},
}};

// The index of the block holding the address, or the number of blocks for none.
std::size_t BlockOf(quint32 address)
{
    for (std::size_t i = 0; i < kBlocks.size(); ++i)
        if (address >= kBlocks[i].network.first && address <= kBlocks[i].network.last())
            return i;
    return kBlocks.size();
}

} // namespace

AddressClass ClassOf(quint32 address)
{
    const std::size_t block = BlockOf(address);
    return block < kBlocks.size() ? kBlocks[block].addressClass : AddressClass::Global;
}

std::optional<AddressClass> ClassOfRange(quint32 first, quint32 last)
{
    const std::size_t block = BlockOf(first);
    if (block != BlockOf(last))
        return std::nullopt;
    if (block < kBlocks.size())
        return kBlocks[block].addressClass;
    for (const Block &b : kBlocks) // all global unless some block lies between them
        if (b.network.first <= last && b.network.last() >= first)
            return std::nullopt;
    return AddressClass::Global;
}

std::string_view ClassRfc(quint32 address)
{
    const std::size_t block = BlockOf(address);
    return block < kBlocks.size() ? kBlocks[block].rfc : std::string_view();
}

std::string_view ClassName(AddressClass addressClass)
{
    constexpr std::string_view kNames[] = {"this-network", "private",    "shared",        "loopback",
                                           "link-local",   "protocol",   "documentation", "as112",
                                           "amt",          "6to4-relay", "benchmarking",  "multicast",
                                           "reserved",     "broadcast",  "global"};
    return kNames[std::size_t(addressClass)];
}

} // namespace octavane
