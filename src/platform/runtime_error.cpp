#include "platform/runtime_error.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace wire {

std::string FormatRunError(int code, ErrorSite site) {
  const auto location = static_cast<std::uint32_t>(site);
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.", code, location >> 16,
                location & 0xFFFFu);
  return text;
}

void RunError(int code, ErrorSite site) {
  // Whatever was buffered goes out first, so the report is the last line written.
  std::fflush(stdout);
  const std::string line = FormatRunError(code, site) + "\r\n";
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  std::_Exit(code);
}

}  // namespace wire
