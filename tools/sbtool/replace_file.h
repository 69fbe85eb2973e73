#pragma once

#include <string>
#include <string_view>

#include "sbtool/write_status.h"

namespace sbtool {

// Writes `bytes` to `path` through a temporary file beside it, synced and renamed into place,
// so that a failed or interrupted run leaves the old file whole. An existing file's mode is kept.
WriteStatus ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace sbtool
