// Any bytes as a resolver's answer: the reading stays inside the message, never loops,
// and says why it refuses; every record it keeps is read for prefixes.
#include "lists/dns64.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto answer = octavane::dns::ReadAnswer({data, size}, size >= 2 ? std::uint16_t(data[0] << 8 | data[1]) : 0);
    const auto reading = octavane::dns::ReadNat64Prefixes(answer.aaaa);
    if ((!answer.usable && answer.problem.empty()) || reading.found.size() + reading.ignored.size() > answer.aaaa.size())
        std::abort();
    return 0;
}
