#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace sbtool {

// The parts joined into one message. (Chains of operator+ on strings trip a false
// -Wrestrict warning in GCC 12.)
inline std::string Message(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (const std::string_view part : parts) text += part;
  return text;
}

}  // namespace sbtool
