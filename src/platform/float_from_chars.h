#pragma once

#include <charconv>

namespace wire {

// std::from_chars for a double by way of strtod, which rounds correctly too; the program never
// leaves the "C" locale that strtod's syntax depends on. Out of range, in either direction, is
// reported as std::from_chars reports it, with `value` left alone.
std::from_chars_result StrtodFromChars(const char* first, const char* last, double& value);

// std::from_chars for a double where the standard library has it. The browser build's library
// lacks the floating-point overloads, so there StrtodFromChars stands in.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return StrtodFromChars(first, last, value);
#endif
}

}  // namespace wire
