#include "platform/dos/process_exit.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace wire {

void WriteFully(int fd, std::string_view text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

void WriteAndExit(std::string_view text, int exit_code) {
  // A reader that has gone away must not turn the exit code into death by SIGPIPE; the write
  // then fails with EPIPE, which ends it like any other failure.
  ::signal(SIGPIPE, SIG_IGN);
  std::fflush(stdout);
  WriteFully(STDOUT_FILENO, text);
  std::_Exit(exit_code);
}

}  // namespace wire
