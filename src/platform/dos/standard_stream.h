#pragma once

#include <string_view>

namespace wire {

// The name that stands for standard input or standard output where a file name is expected.
inline constexpr std::string_view kStandardStream = "-";

}  // namespace wire
