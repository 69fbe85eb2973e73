#include "platform/dos/runtime_error.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>

#include "platform/dos/process_exit.h"
#include "platform/dos/system_call.h"

namespace wire {

namespace {

// "Runtime error NNN at SSSS:OOOO." and `end` in `text`, without allocating. Returns the
// length.
template <std::size_t N>
std::size_t FormatInto(char (&text)[N], const RunError& error, const char* end) {
  const auto location = static_cast<std::uint32_t>(error.site());
  const int length = std::snprintf(text, N, "Runtime error %03d at %04X:%04X.%s", error.code(),
                                   location >> 16, location & 0xFFFFu, end);
  return length < 0 ? 0 : std::min(static_cast<std::size_t>(length), N - 1);
}

}  // namespace

std::string FormatRunError(const RunError& error) {
  char text[64];
  return std::string(text, FormatInto(text, error, ""));
}

int ReportRunError(const RunError& error, int fd) {
  // A reader that has gone away must not turn the exit code into death by SIGPIPE; the
  // program ends right after this anyway.
  ::signal(SIGPIPE, SIG_IGN);
  std::fflush(stdout);
  char text[64];
  // A report that cannot be written (a closed pipe, a full disk) still ends with its number.
  (void)WriteAll(fd, std::string_view(text, FormatInto(text, error, "\r\n")));
  return error.code();
}

}  // namespace wire
