// Writes N random IPv6 addresses (fixed seed), spelled in the ways RFC 4291 allows, each
// with what the decoder finds: "TEXT<TAB>KIND<TAB>IPV4<TAB>SERVER<TAB>READ": KIND, IPV4 and
// SERVER empty when there is no IPv4 inside; READ the text as the IPv6 reader read it. compare_ipaddress.py checks them against Python.
#include "conversion/decode.h"
#include "conversion/address_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace octavane;

int main(int argc, char **argv)
{
    const long long count = argc > 1 ? std::atoll(argv[1]) : 1000000;
    std::mt19937_64 random(6052);
    const DecodeSettings settings;
    // Prefixes that lead into each embedding, and none.
    const struct { std::uint64_t high, low, lowMask; int highBits; } spaces[] = {
        {0, 0x0000FFFF00000000, 0xFFFFFFFF, 128}, {0x2002000000000000, 0, ~0ull, 16},
        {0x2001000000000000, 0, ~0ull, 32},       {0x0064FF9B00000000, 0, 0xFFFFFFFF, 128},
        {0, 0, 0xFFFFFFFF, 128},                  {0, 0xFFFF000000000000, 0xFFFFFFFF, 128},
        {0xFE80000000000000, 0x00005EFE00000000, 0xFFFFFFFF, 128}, {0, 0, ~0ull, 0},
    };
    std::string out;
    for (long long i = 0; i < count; ++i) {
        const auto &space = spaces[random() % std::size(spaces)];
        Bits128 bits{random(), random() & space.lowMask};
        bits.high = space.highBits >= 64 ? space.high
                                         : (space.highBits ? space.high | bits.high >> space.highBits : bits.high);
        bits.low |= space.low;
        char text[kMaxIPv6Length + 1];
        const Ipv6Bytes bytes = bits.bytes();
        std::string spelled;
        switch (random() % 4) {
        case 0: spelled.assign(text, WriteIPv6(bytes, false, text)); break;
        case 1: spelled.assign(text, WriteIPv6(bytes, true, text)); break;
        case 2:
            for (int g = 0; g < 8; ++g) {
                std::snprintf(text, sizeof text, g ? ":%04X" : "%04X", bytes[2 * g] << 8 | bytes[2 * g + 1]);
                spelled += text;
            }
            break;
        default:
            spelled.assign(text, WriteIPv6(bytes, false, text));
            for (char &c : spelled)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        const Decoded d = Decode(spelled, settings);
        out += spelled;
        out += '\t';
        if (d.ok()) {
            out += KindName(d.kind);
            out += '\t';
            out.append(text, WriteDotted(d.ipv4, text));
            out += '\t';
            if (d.kind == EmbeddingKind::Teredo)
                out.append(text, WriteDotted(d.server, text));
        } else {
            out += "\t\t";
        }
        Ipv6Bytes read{};
        out += ReadIPv6(spelled, read) ? '\t' : '!';
        out.append(text, WriteIPv6(read, false, text));
        out += '\n';
        if (out.size() > (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
