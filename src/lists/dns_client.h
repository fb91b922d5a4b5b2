// Asking a resolver for the network's NAT64 prefixes (RFC 7050) over POSIX sockets:
// UDP, then TCP when the answer was truncated, within one deadline for the whole
// discovery. Blocks its caller for at most that long; the windows call it on a thread
// of their own.
#pragma once

#include "lists/dns64.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace octavane::dns {

struct Server {
    bool ipv6 = false;
    Ipv6Bytes address{};     // an IPv4 address in its first four bytes
    std::uint32_t scope = 0; // an IPv6 link-local address's interface
    std::uint16_t port = 53;
    std::string text() const; // "127.0.0.1:53", "[2001:db8::53]:53"
    std::string name() const; // the same without the port when it is 53: "127.0.0.53"
};

// "A.B.C.D", "A.B.C.D:PORT", "[IPv6]" or "[IPv6]:PORT", read strictly; nullopt with
// the reason.
std::optional<Server> ParseServer(std::string_view text, std::string &reason);
// The "nameserver" lines of resolv.conf, at most three as the C library takes them;
// 127.0.0.1 when it names none or cannot be read, as the C library does.
std::vector<Server> SystemServers(const std::string &resolvConf = "/etc/resolv.conf");

struct Discovery {
    enum class Outcome { Found, NoDns64, NoAnswer } outcome = Outcome::NoAnswer;
    std::vector<FoundPrefix> found;
    std::vector<std::string> ignored; // records that showed no prefix, each a sentence
    const Server *server = nullptr;   // the one that answered (Found, NoDns64)
    // NoDns64: what the answer held ("NXDOMAIN"); NoAnswer: what happened with each
    // server ("no answer from 127.0.0.1:53 within 2 s").
    std::string reason;
};

inline constexpr std::chrono::milliseconds kDefaultTimeout{2000};

// Asks the servers in turn for ipv4only.arpa, each in an equal share of the time left;
// the first real answer (found, NXDOMAIN or no AAAA) ends the discovery.
Discovery Discover(std::span<const Server> servers, std::chrono::milliseconds timeout = kDefaultTimeout);

// "2 s", "0.5 s".
std::string Seconds(std::chrono::milliseconds duration);

} // namespace octavane::dns
