#pragma once

#include <optional>
#include <string>

namespace sbtool {

// The whole content of the regular file `path`, or of standard input for "-". Nothing, with
// `error` set to a sentence for the user, when it cannot be read; a FIFO, device or directory
// is refused, as the demo never reads one.
std::optional<std::string> ReadFileBytes(const std::string& path, std::string& error);

}  // namespace sbtool
