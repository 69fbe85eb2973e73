#include "sbtool/io/standard_input.h"

#include <unistd.h>

#include <cerrno>

#include "sbtool/io/atomic_output.h"

namespace sbtool {

bool IsStandardInput(const std::filesystem::path& file) {
  return file == AtomicOutput::kStandardStream;
}

wire::FileError ReadStandardInput(std::string& bytes) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return wire::FileErrorFromErrno(errno, wire::error_site::kFileRead);
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace sbtool
