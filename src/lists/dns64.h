// Finding a network's NAT64 prefixes from its DNS64 (RFC 7050): the one query a host
// sends (the AAAA records of ipv4only.arpa), the reading of the DNS answer, and the
// reading of the prefixes back from where 192.0.0.170 and 192.0.0.171 sit in the
// synthesised records. Plain bytes in, plain values out: no sockets, no Qt.
#pragma once

#include "conversion/embeddings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace octavane::dns {

// The AAAA query for ipv4only.arpa, recursion desired, with the given id.
std::vector<std::uint8_t> Ipv4OnlyQuery(std::uint16_t id);

enum class Rcode : std::uint8_t { NoError = 0, FormErr = 1, ServFail = 2, NxDomain = 3, NotImp = 4, Refused = 5 };

struct Answer {
    // Unusable: not an answer to our query, malformed, or refused for what it holds
    // (a CNAME or DNAME: RFC 8880 trusts no other name). `problem` says why.
    // `foreign`: not an answer to this query at all (another id or question), which a
    // UDP client drops and goes on waiting.
    bool usable = false;
    bool foreign = false;
    std::string problem; // to follow "the answer from SERVER ": "holds a CNAME: ..."
    bool truncated = false;       // TC: ask again over TCP
    int rcode = 0;                // of the header, as sent
    std::vector<Ipv6Bytes> aaaa;  // the AAAA records of ipv4only.arpa, in answer order
};

// Reads a message as the answer to Ipv4OnlyQuery(id). Any bytes are safe: every length
// and compression pointer is checked, and a pointer may only point backwards.
Answer ReadAnswer(std::span<const std::uint8_t> message, std::uint16_t id);
// The name of an rcode ("NXDOMAIN", "SERVFAIL", "rcode 11").
std::string RcodeName(int rcode);

struct FoundPrefix {
    Nat64Prefix prefix;
    Ipv6Bytes record; // the first record it was read from
};

struct PrefixReading {
    std::vector<FoundPrefix> found;    // each prefix once, in the order of the records
    std::vector<std::string> ignored;  // a sentence for each record that showed no prefix
};

// RFC 7050 section 3: in each record, 192.0.0.170 or 192.0.0.171 at one of the RFC 6052
// positions (the prefix lengths 96, 64, 56, 48, 40 and 32, bits 64 to 71 skipped and
// zero). Where a record holds one at several positions, the position that another
// record confirms with the other address wins, else the longest prefix.
PrefixReading ReadNat64Prefixes(std::span<const Ipv6Bytes> records);

} // namespace octavane::dns
