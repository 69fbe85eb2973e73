#pragma once

#include <string_view>

namespace wire {

// A run-time error number in words, for people: "more than 16380 points or lines" for 214.
// Empty for a number the program never ends with.
std::string_view RunErrorMeaning(int code);

}  // namespace wire
