#include "nearest.h"

#include "cli/escape.h"

#include <algorithm>
#include <vector>

namespace octavane::cli {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

// Letters added, left out, changed or two neighbours swapped (optimal string alignment).
std::size_t Distance(std::string_view a, std::string_view b)
{
    const std::size_t n = b.size();
    std::vector<std::size_t> before(n + 1), previous(n + 1), current(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= n; ++j) {
            const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[n];
}

} // namespace

std::string DidYouMean(std::string_view name, std::span<const std::string_view> names)
{
    if (name.size() > 64)
        return {}; // no name is that long
    std::string_view best;
    std::size_t bestDistance = 3;
    for (const std::string_view candidate : names) {
        const std::size_t d = Distance(name, candidate);
        if (d < bestDistance && 2 * d <= std::max(name.size(), candidate.size())) {
            best = candidate;
            bestDistance = d;
        }
    }
    return best.empty() ? std::string() : "; did you mean " + Quoted(best) + "?";
}

} // namespace octavane::cli
