#pragma once

#include <filesystem>
#include <optional>

#include "sbtool/check/finding.h"

namespace sbtool {

// Whether the demo would find the model file at `path` by any model name: the name it asks
// for is up to 8 letters and digits and ".SB", found exactly or else ignoring case.
std::optional<Finding> CheckFileName(const std::filesystem::path& path);

}  // namespace sbtool
