#include "sbtool/io/standard_input.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos/standard_stream.h"
#include "platform/dos/system_call.h"

namespace sbtool {

bool IsStandardInput(const std::filesystem::path& file) {
  return file == wire::kStandardStream;
}

wire::FileError ReadStandardInput(std::string& bytes) {
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t n =
        wire::RetryInterrupted([&] { return ::read(STDIN_FILENO, chunk, sizeof chunk); });
    if (n == 0) return {};
    if (n < 0) return wire::FileErrorFromErrno(errno, wire::error_site::kFileRead);
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace sbtool
