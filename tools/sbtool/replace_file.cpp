/*
 * Replaces a file in one step: the bytes go to a fresh temporary, which is given its mode, synced,
 * closed and only then renamed over the target. A failure once the temporary exists removes it and
 * reports the system's reason.
 */
#include "sbtool/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "sbtool/message.h"

namespace sbtool {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // write may take fewer bytes than it was given, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

WriteStatus ReplaceFile(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target(path);
  // It lies in the target's own folder because rename cannot cross file systems.
  std::string temp =
      (target.parent_path() / Message({".", target.filename().string(), ".XXXXXX"})).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return {Message({"cannot write ", path, ": ", std::strerror(errno)})};
  struct stat info {};
  // mkstemp makes the file readable by its owner alone, so a new file needs 0644 set explicitly.
  const mode_t mode = ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0644;
  const bool done = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Kept now, since close may overwrite errno.
  const int error_number = errno;
  const bool closed = ::close(fd) == 0;
  if (done && closed && ::rename(temp.c_str(), path.c_str()) == 0) return {};
  const int failure = done && closed ? errno : (done ? errno : error_number);
  ::unlink(temp.c_str());
  return {Message({"cannot write ", path, ": ", std::strerror(failure)})};
}

}  // namespace sbtool
