#pragma once

#include <string>
#include <string_view>

namespace wire {

// The file a model is read from: the first 8 ASCII letters and digits of `name`, in their
// case, then ".SB". Every other character is dropped.
std::string ModelFileName(std::string_view name);

// Whether `file_name` is one that ModelFileName can give.
bool IsModelFileName(std::string_view file_name);

}  // namespace wire
