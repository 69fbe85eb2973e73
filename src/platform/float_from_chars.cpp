#include "platform/float_from_chars.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace wire {

std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value) {
  // strtod needs a terminated string and would skip leading blanks, which from_chars refuses.
  if (first == last || *first == ' ' || *first == '\t') return {first, std::errc::invalid_argument};
  // Fields are short: the terminated copy fits on the stack but for unusually long input.
  const auto size = static_cast<std::size_t>(last - first);
  std::array<char, 64> small{};
  std::string large;
  char* text = small.data();
  if (size >= small.size()) {
    large.resize(size);
    text = large.data();
  }
  std::copy(first, last, text);
  text[size] = '\0';
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text, &end);
  const char* const ptr = first + (end - text);
  if (ptr == first) return {first, std::errc::invalid_argument};
  // strtod flags a subnormal result too; from_chars gives it, as the nearest double.
  const bool out_of_range = errno == ERANGE && (parsed == 0 || std::isinf(parsed));
  if (out_of_range) return {ptr, std::errc::result_out_of_range};
  value = parsed;
  return {ptr, std::errc{}};
}

}  // namespace wire
