#include "ipv4_network.h"

namespace octavane {

char *WriteLength(int length, char *out)
{
    *out++ = '/';
    if (length >= 100)
        *out++ = char('0' + length / 100);
    if (length >= 10)
        *out++ = char('0' + length / 10 % 10);
    *out++ = char('0' + length % 10);
    return out;
}

std::optional<Ipv4Network> ReadIPv4Network(std::string_view text, std::string &reason)
{
    const std::size_t slash = text.find('/');
    const auto address = ReadStrictIPv4(text.substr(0, slash), reason);
    if (!address)
        return std::nullopt;
    const std::string_view digits = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    const auto length = ReadLength(digits, 32);
    if (!length) {
        reason.assign("the length must be a number from 0 to 32 without leading zeros: '").append(digits).append("'");
        return std::nullopt;
    }
    const Ipv4Network network{*address & NetworkMask(*length), *length};
    if (network.first != *address) {
        char buffer[20];
        reason = "host bits set in " + std::string(text) + "; the network is " + std::string(buffer, WriteNetwork(network, buffer));
        return std::nullopt;
    }
    return network;
}

char *WriteNetwork(const Ipv4Network &network, char *out)
{
    return WriteLength(network.length, WriteDotted(network.first, out));
}

} // namespace octavane
