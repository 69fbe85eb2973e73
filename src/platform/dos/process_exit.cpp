#include "platform/dos/process_exit.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/dos/system_call.h"

namespace wire {

void WriteAndExit(std::string_view text, int exit_code) {
  // A reader that has gone away must not turn the exit code into death by SIGPIPE; the write
  // then fails with EPIPE, which ends it like any other failure.
  ::signal(SIGPIPE, SIG_IGN);
  std::fflush(stdout);
  // The exit code is the same whether or not the text could be written.
  (void)WriteAll(STDOUT_FILENO, text);
  std::_Exit(exit_code);
}

}  // namespace wire
