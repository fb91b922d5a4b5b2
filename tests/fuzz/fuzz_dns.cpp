// Any bytes as a resolver's answer: the reading never leaves the message, never loops,
// and every record it keeps is read back for prefixes.
#include "lists/dns64.h"

#include <cstdint>
#include <cstdlib>

using namespace octavane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::uint16_t id = size >= 2 ? std::uint16_t(data[0] << 8 | data[1]) : 0;
    const dns::Answer answer = dns::ReadAnswer({data, size}, id);
    if (!answer.usable && answer.problem.empty())
        std::abort();
    const dns::PrefixReading reading = dns::ReadNat64Prefixes(answer.aaaa);
    if (reading.found.size() + reading.ignored.size() > answer.aaaa.size())
        std::abort();
    return 0;
}
