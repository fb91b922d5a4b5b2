// Converts a fixed list of valid addresses with both conversions.
#include "conversion/mapip.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <random>
#include <vector>

namespace {

std::vector<QString> addresses()
{
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> octet(0, 255);
    std::vector<QString> list;
    for (int i = 0; i < 4096; ++i)
        list.push_back(QStringLiteral("%1.%2.%3.%4")
                           .arg(octet(generator)).arg(octet(generator))
                           .arg(octet(generator)).arg(octet(generator)));
    return list;
}

void BM_FullAndShorthand(benchmark::State &state)
{
    const auto list = addresses();
    std::size_t i = 0;
    for (auto _ : state) {
        const QString &text = list[i++ & 4095];
        benchmark::DoNotOptimize(octavane::IPv6Full(text));
        benchmark::DoNotOptimize(octavane::IPv6Shorthand(text));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = addresses, each converted with both operations");
}
BENCHMARK(BM_FullAndShorthand);

} // namespace

BENCHMARK_MAIN();
