#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sbtool {

// One thing `sbtool check` tells a model author, at a line and column (both from 1).
struct Finding {
  std::int32_t line = 1;
  std::size_t column = 1;
  std::string message;
};

}  // namespace sbtool
