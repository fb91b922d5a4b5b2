#include "dns_client.h"

#include "conversion/address_text.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace octavane::dns {
namespace {

using Clock = std::chrono::steady_clock;

bool ReadPort(std::string_view text, std::uint16_t &port)
{
    if (text.empty() || text.size() > 5 || text[0] == '0')
        return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + unsigned(c - '0');
    }
    port = std::uint16_t(value);
    return value <= 65535;
}

// An IPv6 address with an optional "%zone" (an interface name or number).
bool ReadIpv6WithZone(std::string_view text, Server &server, std::string &reason)
{
    const std::size_t percent = text.find('%');
    if (!ReadIPv6(text.substr(0, percent), server.address)) {
        reason = "not an IPv6 address";
        return false;
    }
    server.ipv6 = true;
    if (percent == std::string_view::npos)
        return true;
    const std::string zone(text.substr(percent + 1));
    std::uint16_t number = 0;
    server.scope = ReadPort(zone, number) ? number : if_nametoindex(zone.c_str());
    if (server.scope == 0)
        reason = "no interface '" + zone + "'";
    return server.scope != 0;
}

bool ReadIpv4(std::string_view text, Server &server, std::string &reason)
{
    const auto v4 = ReadStrictIPv4(text, reason);
    if (!v4)
        return false;
    for (int i = 0; i < 4; ++i)
        server.address[std::size_t(i)] = std::uint8_t(*v4 >> (24 - 8 * i));
    return true;
}

struct Socket {
    int fd = -1;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

socklen_t Address(const Server &server, sockaddr_storage &storage)
{
    std::memset(&storage, 0, sizeof storage);
    if (server.ipv6) {
        auto &a = reinterpret_cast<sockaddr_in6 &>(storage);
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(server.port);
        a.sin6_scope_id = server.scope;
        std::memcpy(&a.sin6_addr, server.address.data(), 16);
        return sizeof a;
    }
    auto &a = reinterpret_cast<sockaddr_in &>(storage);
    a.sin_family = AF_INET;
    a.sin_port = htons(server.port);
    std::memcpy(&a.sin_addr, server.address.data(), 4);
    return sizeof a;
}

// A socket connected to the server, non-blocking; for TCP the connection may still be
// under way. -1 with errno.
bool Open(const Server &server, int type, Socket &s)
{
    s.fd = ::socket(server.ipv6 ? AF_INET6 : AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0)
        return false;
    sockaddr_storage storage;
    const socklen_t size = Address(server, storage);
    return ::connect(s.fd, reinterpret_cast<sockaddr *>(&storage), size) == 0 || errno == EINPROGRESS;
}

int MillisecondsUntil(Clock::time_point t)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 60000));
}

// Waits for the socket until the deadline; false on timeout (errno 0) or failure.
bool Wait(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, MillisecondsUntil(deadline));
        if (n > 0)
            return true;
        if (n == 0) {
            errno = 0;
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

// What one exchange gave: an answer, or why none came ("within 2 s", ": Connection refused").
struct Exchange {
    std::optional<Answer> answer;
    std::string failure;
};

std::string Failure(int error, std::chrono::milliseconds slice)
{
    return error ? ": " + std::string(std::strerror(error)) : " within " + Seconds(slice);
}

Exchange OverUdp(const Server &server, const std::vector<std::uint8_t> &query, std::uint16_t id,
                 Clock::time_point deadline, std::chrono::milliseconds slice)
{
    Socket s;
    if (!Open(server, SOCK_DGRAM, s))
        return {std::nullopt, Failure(errno, slice)};
    // One resend halfway, for a datagram lost on the way.
    const Clock::time_point resend = Clock::now() + (deadline - Clock::now()) / 2;
    bool resent = false;
    if (::send(s.fd, query.data(), query.size(), 0) < 0)
        return {std::nullopt, Failure(errno, slice)};
    std::uint8_t buffer[65536];
    for (;;) {
        if (!Wait(s.fd, POLLIN, resent ? deadline : resend)) {
            if (errno || resent)
                return {std::nullopt, Failure(errno, slice)};
            resent = true;
            if (::send(s.fd, query.data(), query.size(), 0) < 0)
                return {std::nullopt, Failure(errno, slice)};
            continue;
        }
        const ssize_t n = ::recv(s.fd, buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return {std::nullopt, Failure(errno, slice)};
        }
        Answer answer = ReadAnswer({buffer, std::size_t(n)}, id);
        if (!answer.foreign)
            return {std::move(answer), {}};
    }
}

// Sends or receives exactly `size` bytes before the deadline.
bool Transfer(int fd, std::uint8_t *data, std::size_t size, bool sending, Clock::time_point deadline)
{
    while (size > 0) {
        if (!Wait(fd, sending ? POLLOUT : POLLIN, deadline))
            return false;
        const ssize_t n = sending ? ::send(fd, data, size, MSG_NOSIGNAL) : ::recv(fd, data, size, 0);
        if (n == 0) {
            errno = ECONNRESET;
            return false;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

Exchange OverTcp(const Server &server, std::vector<std::uint8_t> query, std::uint16_t id, Clock::time_point deadline,
                 std::chrono::milliseconds slice)
{
    Socket s;
    const std::size_t size = query.size();
    query.insert(query.begin(), {std::uint8_t(size >> 8), std::uint8_t(size)});
    if (!Open(server, SOCK_STREAM, s) || !Transfer(s.fd, query.data(), query.size(), true, deadline))
        return {std::nullopt, Failure(errno, slice) + " (over TCP)"};
    std::uint8_t length[2];
    std::vector<std::uint8_t> message;
    if (Transfer(s.fd, length, 2, false, deadline)) {
        message.resize(std::size_t(length[0] << 8 | length[1]));
        if (Transfer(s.fd, message.data(), message.size(), false, deadline))
            return {ReadAnswer(message, id), {}};
    }
    return {std::nullopt, Failure(errno, slice) + " (over TCP)"};
}

std::uint16_t RandomId()
{
    std::random_device random;
    return std::uint16_t(random());
}

} // namespace

std::string Server::text() const
{
    std::string host;
    if (!ipv6) {
        char dotted[16];
        std::uint32_t v4 = 0;
        for (int i = 0; i < 4; ++i)
            v4 = v4 << 8 | address[std::size_t(i)];
        host.assign(dotted, std::size_t(WriteDotted(v4, dotted) - dotted));
    } else {
        host = '[' + FormatIPv6(address).toStdString();
        char interface[IF_NAMESIZE];
        if (scope)
            host += '%' + (if_indextoname(scope, interface) ? std::string(interface) : std::to_string(scope));
        host += ']';
    }
    return host + ':' + std::to_string(port);
}

std::string Server::name() const
{
    std::string full = text();
    if (port != 53)
        return full;
    full.resize(full.size() - 3);
    return ipv6 ? full.substr(1, full.size() - 2) : full;
}

std::optional<Server> ParseServer(std::string_view text, std::string &reason)
{
    Server server;
    std::string_view port;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            reason = "the bracket is never closed";
            return std::nullopt;
        }
        if (!ReadIpv6WithZone(text.substr(1, close - 1), server, reason))
            return std::nullopt;
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && (rest[0] != ':' || (port = rest.substr(1)).empty())) {
            reason = "after ']' only ':PORT' may follow";
            return std::nullopt;
        }
    } else {
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos) {
            reason = "write an IPv6 server in brackets, as [2001:db8::53] or [2001:db8::53]:53";
            return std::nullopt;
        }
        if (!ReadIpv4(text.substr(0, colon), server, reason))
            return std::nullopt;
        if (colon != std::string_view::npos && (port = text.substr(colon + 1)).empty()) {
            reason = "the port is missing after ':'";
            return std::nullopt;
        }
    }
    if (!port.empty() && !ReadPort(port, server.port)) {
        reason = "the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    return server;
}

std::vector<Server> SystemServers(const std::string &resolvConf)
{
    std::vector<Server> servers;
    std::ifstream file(resolvConf);
    std::string line;
    while (servers.size() < 3 && std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 10, "nameserver") != 0)
            continue;
        const std::size_t from = line.find_first_not_of(" \t", start + 10);
        if (from == std::string::npos || from == start + 10)
            continue;
        const std::string_view address = std::string_view(line).substr(from, line.find_first_of(" \t#;", from) - from);
        Server server;
        std::string unused;
        if (address.find(':') != std::string_view::npos ? ReadIpv6WithZone(address, server, unused)
                                                        : ReadIpv4(address, server, unused))
            servers.push_back(server);
    }
    if (servers.empty()) {
        Server local;
        local.address[0] = 127;
        local.address[3] = 1;
        servers.push_back(local);
    }
    return servers;
}

std::string Seconds(std::chrono::milliseconds duration)
{
    const long long ms = duration.count();
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000) {
        char fraction[8];
        std::snprintf(fraction, sizeof fraction, ".%03lld", ms % 1000);
        std::string f = fraction;
        text += f.substr(0, f.find_last_not_of('0') + 1);
    }
    return text + " s";
}

Discovery Discover(std::span<const Server> servers, std::chrono::milliseconds timeout)
{
    Discovery discovery;
    const Clock::time_point end = Clock::now() + timeout;
    for (std::size_t i = 0; i < servers.size(); ++i) {
        const Server &server = servers[i];
        const auto slice = i == 0 ? timeout / long(servers.size())
                                  : std::chrono::duration_cast<std::chrono::milliseconds>((end - Clock::now()) / long(servers.size() - i));
        const std::uint16_t id = RandomId();
        const std::vector<std::uint8_t> query = Ipv4OnlyQuery(id);
        Exchange exchange = OverUdp(server, query, id, Clock::now() + slice, slice);
        if (exchange.answer && exchange.answer->usable && exchange.answer->truncated)
            exchange = OverTcp(server, query, id, end, slice);
        std::string outcome;
        if (!exchange.answer) {
            outcome = "no answer from " + server.text() + exchange.failure;
        } else if (const Answer &answer = *exchange.answer; !answer.usable) {
            outcome = "the answer from " + server.text() + ' ' + answer.problem;
        } else if (answer.rcode != int(Rcode::NoError) && answer.rcode != int(Rcode::NxDomain)) {
            outcome = server.text() + " answered " + RcodeName(answer.rcode);
        } else {
            discovery.server = &server;
            PrefixReading reading = ReadNat64Prefixes(answer.aaaa);
            discovery.found = std::move(reading.found);
            discovery.ignored = std::move(reading.ignored);
            discovery.outcome = discovery.found.empty() ? Discovery::Outcome::NoDns64 : Discovery::Outcome::Found;
            discovery.reason = answer.rcode == int(Rcode::NxDomain) ? "NXDOMAIN for ipv4only.arpa"
                               : answer.aaaa.empty()                ? "no AAAA record for ipv4only.arpa"
                                                                    : "no AAAA record of ipv4only.arpa holds a NAT64 prefix";
            return discovery;
        }
        if (!discovery.reason.empty())
            discovery.reason += "; ";
        discovery.reason += outcome;
    }
    return discovery;
}

} // namespace octavane::dns
