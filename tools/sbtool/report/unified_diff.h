#pragma once

#include <string>
#include <string_view>

namespace sbtool {

// The change from `before` to `after` as a unified diff of the file `name` (three lines of
// context, each line with its own line end as the file has it), for `--diff`; empty when they
// are the same. The tools that call it change a file line for line, so lines are paired by
// their number when both texts have as many; otherwise the lines both begin and end with are
// kept and the rest is one change.
std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after);

}  // namespace sbtool
