/*
 * Recognises the argument that stands for standard input, reads that stream up to a fixed limit,
 * and words the limit for help and errors.
 */
#include "sbtool/io/standard_input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/standard_stream.h"
#include "platform/dos/system_call.h"

namespace sbtool {

bool IsStandardInput(const std::filesystem::path& file) {
  return file == wire::kStandardStream;
}

StandardInputStatus ReadStandardInput(std::string& bytes) {
  char chunk[64 * 1024];
  StandardInputStatus status;
  for (;;) {
    // One byte past the limit is enough to know that there are more.
    const std::size_t room = kMaxStandardInputBytes + 1 - bytes.size();
    const ssize_t n = wire::RetryInterrupted(
        [&] { return ::read(STDIN_FILENO, chunk, std::min(sizeof chunk, room)); });
    if (n == 0) return status;
    if (n < 0) {
      // What was read before the failure stays in `bytes`; only the status tells that it is
      // incomplete.
      status.error = wire::FileErrorFromErrno(errno, wire::error_site::kFileRead);
      return status;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
    // Returning here keeps `room` at 1 or more on the next pass; a read of 0 bytes would look like
    // the end of the stream.
    if (bytes.size() > kMaxStandardInputBytes) {
      bytes.resize(kMaxStandardInputBytes);
      status.too_large = true;
      return status;
    }
  }
}

namespace {

std::string LimitText() {
  // The shift undoes the one in the constant: 16 << 20 bytes gives "16 MiB".
  return std::to_string(kMaxStandardInputBytes >> 20) + " MiB";
}

}  // namespace

std::string StandardInputHelp() {
  return "- reads standard input (at most " + LimitText() + ")";
}

std::string StandardInputTooLargeText() {
  return "standard input holds more than " + LimitText() +
         ", the most sbtool reads from it (a model at the lists' limits takes about 1 MiB); "
         "give the file by name instead";
}

}  // namespace sbtool
