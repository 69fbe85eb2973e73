/*
 * Checks that an option's text is a whole number between two inclusive bounds; an empty result
 * accepts it.
 */
#include "sbtool/option_checks.h"

#include <charconv>

namespace sbtool {

CLI::Validator InRange(int min, int max) {
  return CLI::Validator(
      [min, max](std::string& typed) -> std::string {
        int value = 0;
        const char* end = typed.data() + typed.size();
        const auto [stop, error] = std::from_chars(typed.data(), end, value);
        // `stop == end` refuses trailing text: "12x" parses as 12 but stops early.
        if (error == std::errc() && stop == end && value >= min && value <= max) return {};
        return "'" + typed + "' is not a whole number from " + std::to_string(min) + " to " +
               std::to_string(max);
      },
      "");
}

}  // namespace sbtool
