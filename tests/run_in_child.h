#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "test_support.h"

namespace wire::test {

// Runs `body` in a forked copy of the test process and returns what it wrote to standard
// output and its exit code; a body that returns exits with 0. This reaches the paths that end
// the program (run-time errors, the graphics error) without a separate executable.
template <typename Body>
ProcessResult RunInChild(Body body) {
  std::fflush(stdout);
  std::fflush(stderr);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    body();
    std::fflush(stdout);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  ProcessResult result;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace wire::test
