#include "platform/dos/runtime_error.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos/process_exit.h"

namespace wire {

namespace {

// "Runtime error NNN at SSSS:OOOO." and `end` in `text`, without allocating: the report is
// also what running out of memory ends with. Returns the length.
template <std::size_t N>
std::size_t FormatInto(char (&text)[N], int code, ErrorSite site, const char* end) {
  const auto location = static_cast<std::uint32_t>(site);
  const int length = std::snprintf(text, N, "Runtime error %03d at %04X:%04X.%s", code,
                                   location >> 16, location & 0xFFFFu, end);
  return length < 0 ? 0 : std::min(static_cast<std::size_t>(length), N - 1);
}

}  // namespace

std::string FormatRunError(int code, ErrorSite site) {
  char text[64];
  return std::string(text, FormatInto(text, code, site, ""));
}

void RunError(int code, ErrorSite site) {
  char text[64];
  WriteAndExit(std::string_view(text, FormatInto(text, code, site, "\r\n")), code);
}

}  // namespace wire
