/*
 * Repeats write until no bytes are left, since one call may take only part of them.
 */
#include "platform/dos/system_call.h"

#include <unistd.h>

namespace wire {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryInterrupted([&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (written < 0) return errno;
    // Zero progress would otherwise loop forever.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace wire
