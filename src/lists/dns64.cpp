#include "dns64.h"

#include <optional>

namespace octavane::dns {
namespace {

constexpr std::uint16_t kTypeAaaa = 28, kTypeCname = 5, kTypeDname = 39, kClassIn = 1;
constexpr std::string_view kIpv4Only = "ipv4only.arpa";
constexpr std::uint32_t kWellKnown170 = 0xC00000AA, kWellKnown171 = 0xC00000AB;

// The IPv4 address at the RFC 6052 position of a prefix length.
std::uint32_t EmbeddedIpv4(const Ipv6Bytes &bytes, int length) { return Nat64Extract(Bits128::Of(bytes), length); }

// Whether bits 64 to 71 are zero, as RFC 6052 requires.
bool ReservedBitsZero(const Ipv6Bytes &bytes) { return Nat64ReservedBitsZero(Bits128::Of(bytes)); }

// The message read front to back; every read is bounds-checked.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> message) : m_(message) {}
    bool has(std::size_t n) const { return at_ <= m_.size() && m_.size() - at_ >= n; }
    std::uint16_t u16()
    {
        const std::uint16_t v = std::uint16_t(m_[at_] << 8 | m_[at_ + 1]);
        at_ += 2;
        return v;
    }
    void skip(std::size_t n) { at_ += n; }
    std::size_t at() const { return at_; }
    std::span<const std::uint8_t> bytes(std::size_t n) const { return m_.subspan(at_, n); }

    // A domain name in lower case, labels joined by dots; compression pointers are
    // followed, each only to an earlier place than itself, so no chain can loop.
    // False for a name that runs off the message, a reserved label type, or a name
    // longer than 255 bytes.
    bool name(std::string &out)
    {
        out.clear();
        std::size_t pos = at_, wire = 0;
        bool jumped = false;
        for (;;) {
            if (pos >= m_.size())
                return false;
            const std::uint8_t len = m_[pos];
            if ((len & 0xC0) == 0xC0) {
                if (pos + 1 >= m_.size())
                    return false;
                const std::size_t target = std::size_t(len & 0x3F) << 8 | m_[pos + 1];
                if (target >= pos)
                    return false;
                if (!jumped)
                    at_ = pos + 2;
                jumped = true;
                pos = target;
                continue;
            }
            if (len & 0xC0)
                return false;
            wire += len + 1u;
            if (wire > 255 || pos + 1 + len > m_.size())
                return false;
            if (len == 0) {
                if (!jumped)
                    at_ = pos + 1;
                return true;
            }
            if (!out.empty())
                out += '.';
            for (std::size_t i = pos + 1; i <= pos + len; ++i)
                out += char(m_[i] >= 'A' && m_[i] <= 'Z' ? m_[i] + 32 : m_[i]);
            pos += len + 1u;
        }
    }

private:
    std::span<const std::uint8_t> m_;
    std::size_t at_ = 0;
};

Answer Unusable(std::string problem, bool foreign = false)
{
    Answer answer;
    answer.problem = std::move(problem);
    answer.foreign = foreign;
    return answer;
}

// Where 192.0.0.170 or 192.0.0.171 sits in a record, longest prefix first.
struct Position {
    int length;
    std::uint32_t address;
};
std::vector<Position> Positions(const Ipv6Bytes &record)
{
    std::vector<Position> positions;
    for (const int length : {96, 64, 56, 48, 40, 32}) {
        const std::uint32_t v4 = EmbeddedIpv4(record, length);
        if (v4 == kWellKnown170 || v4 == kWellKnown171)
            positions.push_back({length, v4});
    }
    return positions;
}

Nat64Prefix PrefixOf(const Ipv6Bytes &record, int length)
{
    Nat64Prefix prefix;
    prefix.length = length;
    for (int i = 0; i < length / 8; ++i)
        prefix.bytes[std::size_t(i)] = record[std::size_t(i)];
    return prefix;
}

bool SamePrefix(const Nat64Prefix &a, const Nat64Prefix &b) { return a.length == b.length && a.bytes == b.bytes; }

} // namespace

std::vector<std::uint8_t> Ipv4OnlyQuery(std::uint16_t id)
{
    std::vector<std::uint8_t> q = {std::uint8_t(id >> 8), std::uint8_t(id), 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
    for (const std::string_view label : {std::string_view("ipv4only"), std::string_view("arpa")}) {
        q.push_back(std::uint8_t(label.size()));
        q.insert(q.end(), label.begin(), label.end());
    }
    q.insert(q.end(), {0, 0, kTypeAaaa, 0, kClassIn});
    return q;
}

std::string RcodeName(int rcode)
{
    constexpr std::string_view kNames[] = {"NOERROR", "FORMERR", "SERVFAIL", "NXDOMAIN", "NOTIMP", "REFUSED"};
    return rcode >= 0 && rcode < 6 ? std::string(kNames[rcode]) : "rcode " + std::to_string(rcode);
}

Answer ReadAnswer(std::span<const std::uint8_t> message, std::uint16_t id)
{
    Reader r(message);
    if (!r.has(12))
        return Unusable("is shorter than a DNS header");
    const std::uint16_t gotId = r.u16(), flags = r.u16(), questions = r.u16(), answers = r.u16();
    r.skip(4);
    if (gotId != id || !(flags & 0x8000))
        return Unusable("is not to our query", true);
    if ((flags >> 11 & 0xF) != 0)
        return Unusable("has another opcode");
    Answer answer;
    answer.rcode = flags & 0xF;
    answer.truncated = flags & 0x0200;
    std::string name;
    if (questions != 1 && !(questions == 0 && answer.rcode != 0))
        return Unusable("does not repeat the question");
    if (questions == 1) {
        if (!r.name(name) || !r.has(4))
            return Unusable("has a malformed question");
        const std::uint16_t type = r.u16(), klass = r.u16();
        if (name != kIpv4Only || type != kTypeAaaa || klass != kClassIn)
            return Unusable("is to another question", true);
    }
    answer.usable = true;
    if (answer.truncated || answer.rcode != 0)
        return answer;
    for (std::uint16_t i = 0; i < answers; ++i) {
        if (!r.name(name) || !r.has(10))
            return Unusable("has a malformed record " + std::to_string(i + 1));
        const std::uint16_t type = r.u16(), klass = r.u16();
        r.skip(4); // the TTL
        const std::uint16_t length = r.u16();
        if (!r.has(length))
            return Unusable("has a record " + std::to_string(i + 1) + " that runs past its end");
        if (type == kTypeCname || type == kTypeDname)
            return Unusable(std::string("holds a ") + (type == kTypeCname ? "CNAME" : "DNAME")
                            + ": only ipv4only.arpa itself is trusted");
        if (type == kTypeAaaa && klass == kClassIn && name == kIpv4Only) {
            if (length != 16)
                return Unusable("has an AAAA record of " + std::to_string(length) + " bytes");
            Ipv6Bytes address;
            const auto bytes = r.bytes(16);
            std::copy(bytes.begin(), bytes.end(), address.begin());
            answer.aaaa.push_back(address);
        }
        r.skip(length);
    }
    return answer;
}

PrefixReading ReadNat64Prefixes(std::span<const Ipv6Bytes> records)
{
    PrefixReading reading;
    for (const Ipv6Bytes &record : records) {
        const std::string text = FormatIPv6(record).toStdString();
        if (!ReservedBitsZero(record)) {
            reading.ignored.push_back(text + ": bits 64 to 71 are not zero");
            continue;
        }
        const std::vector<Position> positions = Positions(record);
        if (positions.empty()) {
            reading.ignored.push_back(text + ": neither 192.0.0.170 nor 192.0.0.171 at an RFC 6052 position");
            continue;
        }
        std::optional<Position> chosen;
        for (const Position &p : positions) { // confirmed by the other address under the same prefix?
            const Nat64Prefix prefix = PrefixOf(record, p.length);
            for (const Ipv6Bytes &other : records)
                if (ReservedBitsZero(other) && EmbeddedIpv4(other, p.length) == (p.address ^ 1)
                    && SamePrefix(PrefixOf(other, p.length), prefix))
                    chosen = chosen.value_or(p);
        }
        const Nat64Prefix prefix = PrefixOf(record, chosen.value_or(positions.front()).length);
        bool known = false;
        for (const FoundPrefix &f : reading.found)
            known = known || SamePrefix(f.prefix, prefix);
        if (!known)
            reading.found.push_back({prefix, record});
    }
    return reading;
}

} // namespace octavane::dns
