#pragma once

#include <cerrno>
#include <string_view>

namespace wire {

// `call()` again for as long as a signal interrupts it (it fails with EINTR): the one place
// where an interrupted system call is retried. Returns what the last call returned.
template <class Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// Writes all of `bytes` to descriptor `fd`. Returns 0, or the error number of the write that
// failed (EIO for one that wrote nothing). Allocates nothing, so that a report of memory that
// ran out can use it.
int WriteAll(int fd, std::string_view bytes);

}  // namespace wire
