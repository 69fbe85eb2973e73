/*
 * Reads standard input whole into memory and, for readers that need a path, writes it to an
 * unlisted temporary file reached through its descriptor under /proc/self/fd. The path works only
 * while the descriptor is open, so the object must outlive its readers.
 */
#include "sbtool/standard_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sbtool/atomic_output.h"
#include "sbtool/message.h"

namespace sbtool {

bool IsStandardInput(const std::filesystem::path& file) {
  return file == AtomicOutput::kStandardStream;
}

// Appends to what `bytes` already holds, and leaves there what was read before a failure.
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

namespace {

// A temporary file that no directory lists: made without a name where the file system can,
// else named and unlinked at once.
int NamelessFile() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // Only these three errors lead to the named file; another failure is returned as it is, with
  // errno for the caller's message.
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string pattern = (dir / "sbtool-stdin-XXXXXX").string();
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(pattern.c_str());
  return named;
}

}  // namespace

StandardInputFile::StandardInputFile() {
  std::string bytes;
  if (ReadStandardInput(bytes).Failed()) {
    error_ = Message({"cannot read standard input: ", std::strerror(errno)});
    return;
  }
  fd_ = NamelessFile();
  if (fd_ < 0) {
    error_ = Message({"cannot keep standard input: ", std::strerror(errno)});
    return;
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
    // A write of 0 bytes sets no errno and would repeat for ever, so it is reported as EIO.
    if (n <= 0) {
      error_ = Message({"cannot keep standard input: ", std::strerror(n < 0 ? errno : EIO)});
      return;
    }
    written += static_cast<std::size_t>(n);
  }
  path_ = Message({"/proc/self/fd/", std::to_string(fd_)});
}

StandardInputFile::~StandardInputFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace sbtool
