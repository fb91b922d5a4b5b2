// The name a user most likely meant when a name is not known: "shrt" is "short".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace octavane::cli {

// "; did you mean 'short'?" for the name nearest to `name` (case aside, at most two
// letters added, left out, changed or swapped, and not most of a short name), else "".
std::string DidYouMean(std::string_view name, std::span<const std::string_view> names);

} // namespace octavane::cli
