#include "embeddings.h"

#include "conversion/reverse_names.h"

#include <algorithm>
#include <string_view>

namespace octavane {

Ipv6Bytes Nat64Address(quint32 address, const Nat64Prefix &prefix)
{
    return Nat64Embed(Bits128::Of(prefix.bytes), prefix.length, address).bytes();
}

char *WriteEmbedding(Embedding embedding, quint32 address, const Nat64Prefix &prefix, char *out)
{
    switch (embedding) {
    case Embedding::Mapped: return WriteIPv6(WithIpv4(kMappedPrefix, address, 12), true, out);
    case Embedding::MappedHex: return WriteIPv6(WithIpv4(kMappedPrefix, address, 12), false, out);
    case Embedding::SixToFour: {
        out = WriteIPv6(WithIpv4({0x20, 0x02}, address, 2), false, out);
        const std::string_view length = "/48";
        return std::copy(length.begin(), length.end(), out);
    }
    case Embedding::Nat64: return WriteIPv6(Nat64Address(address, prefix), prefix.length == 96, out);
    case Embedding::Rfc5952: return WriteIPv6(WithIpv4({}, address, 12), false, out);
    case Embedding::Ptr4: return WriteIn4Zone(address, 4, out);
    case Embedding::Ptr6: return WriteIn6Zone(Nat64Address(address, prefix), 32, out);
    }
    return out;
}

QString Embed(Embedding embedding, quint32 address, const Nat64Prefix &prefix)
{
    char text[kMaxEmbeddingLength];
    return QString::fromLatin1(text, WriteEmbedding(embedding, address, prefix, text) - text);
}

} // namespace octavane
