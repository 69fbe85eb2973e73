#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sbtool {

// The number an author meant by `word`, which the loader does not read as one: a comma typed
// for the decimal point ("80,5") or the letter O for a zero ("1O"). Nothing when no such slip
// turns it into a number (`real`: a coordinate; otherwise an integer field).
std::optional<std::string> CorrectedNumber(std::string_view word, bool real);

// The keyword ("Point" or "Line") that `word` is a slip of: the keyword in another case, or
// up to `slips` letters added, dropped, changed or swapped with a neighbour. Nothing for a
// keyword itself.
std::optional<std::string_view> NearKeyword(std::string_view word, std::size_t slips = 1);

}  // namespace sbtool
