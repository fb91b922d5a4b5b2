#include "address_class.h"

#include <array>

namespace octavane {
namespace {

struct Block {
    quint32 first;
    int length;
    AddressClass addressClass;
    quint32 last() const { return first | (length >= 32 ? 0u : ~0u >> length); }
};

constexpr quint32 A(unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0)
{
    return quint32(a << 24 | b << 16 | c << 8 | d);
}

// The broadcast address first: it lies inside 240/4.
constexpr std::array<Block, 19> kBlocks = {{
    {A(255, 255, 255, 255), 32, AddressClass::Broadcast},
    {A(0), 8, AddressClass::ThisNetwork},
    {A(10), 8, AddressClass::Private},
    {A(100, 64), 10, AddressClass::Shared},
    {A(127), 8, AddressClass::Loopback},
    {A(169, 254), 16, AddressClass::LinkLocal},
    {A(172, 16), 12, AddressClass::Private},
    {A(192, 0, 0), 24, AddressClass::Protocol},
    {A(192, 0, 2), 24, AddressClass::Documentation},
    {A(192, 31, 196), 24, AddressClass::As112},
    {A(192, 52, 193), 24, AddressClass::Amt},
    {A(192, 88, 99), 24, AddressClass::SixToFourRelay},
    {A(192, 168), 16, AddressClass::Private},
    {A(192, 175, 48), 24, AddressClass::As112},
    {A(198, 18), 15, AddressClass::Benchmarking},
    {A(198, 51, 100), 24, AddressClass::Documentation},
    {A(203, 0, 113), 24, AddressClass::Documentation},
    {A(224), 4, AddressClass::Multicast},
    {A(240), 4, AddressClass::Reserved},
}};

// The index of the block holding the address, or the number of blocks for none.
std::size_t BlockOf(quint32 address)
{
    for (std::size_t i = 0; i < kBlocks.size(); ++i)
        if (address >= kBlocks[i].first && address <= kBlocks[i].last())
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
        if (b.first <= last && b.last() >= first)
            return std::nullopt;
    return AddressClass::Global;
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
