#include "platform/float_from_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace wire {

std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value) {
  // strtod needs a terminated string and would skip leading blanks, which from_chars refuses.
  if (first == last || *first == ' ' || *first == '\t') return {first, std::errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  const char* const ptr = first + (end - text.c_str());
  if (ptr == first) return {first, std::errc::invalid_argument};
  // strtod flags a subnormal result too; from_chars gives it, as the nearest double.
  const bool out_of_range = errno == ERANGE && (parsed == 0 || std::isinf(parsed));
  if (out_of_range) return {ptr, std::errc::result_out_of_range};
  value = parsed;
  return {ptr, std::errc{}};
}

}  // namespace wire
