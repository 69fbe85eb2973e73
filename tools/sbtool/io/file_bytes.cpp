/*
 * Reads a named file, or standard input, whole into a string, with a failure told as a sentence in
 * `error`. The name is first tested for standard input, which has its own reader and size limit;
 * anything else is opened, checked to be a regular file and only then read to its end.
 */
#include "sbtool/io/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/run_error_meaning.h"
#include "platform/dos/system_call.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

std::optional<std::string> ReadAll(int fd, const std::string& path, std::string& error) {
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = wire::RetryInterrupted([&] { return ::read(fd, buffer, sizeof buffer); });
    if (got == 0) return bytes;
    if (got < 0) {
      error = Message({"cannot read ", path, ": ", std::strerror(errno)});
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, std::string& error) {
  if (IsStandardInput(path)) {
    std::string bytes;
    const StandardInputStatus read = ReadStandardInput(bytes);
    if (read.ok()) return bytes;
    error = read.too_large
                ? StandardInputTooLargeText()
                : Message({"cannot read standard input: ", wire::RunErrorMeaning(read.error.code)});
    return std::nullopt;
  }
  // O_NONBLOCK keeps the open from waiting for a writer when `path` is a FIFO, so that the check
  // below gets to refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = Message({"cannot read ", path, ": ", std::strerror(errno)});
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::string> bytes;
  // The descriptor is examined, not the path, so the file checked is the file read.
  if (::fstat(fd, &info) != 0)
    error = Message({"cannot read ", path, ": ", std::strerror(errno)});
  else if (!S_ISREG(info.st_mode))
    error = Message({path, ": not a regular file"});
  else
    bytes = ReadAll(fd, path, error);
  ::close(fd);
  return bytes;
}

}  // namespace sbtool
