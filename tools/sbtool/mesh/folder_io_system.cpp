#include "sbtool/mesh/folder_io_system.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <assimp/IOStream.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/dos/system_call.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

namespace fs = std::filesystem;

// A file the library reads, on a descriptor of our own.
class FileStream : public Assimp::IOStream {
 public:
  FileStream(int fd, std::size_t size) : fd_(fd), size_(size) {}
  ~FileStream() override { ::close(fd_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  std::size_t Read(void* buffer, std::size_t size, std::size_t count) override {
    if (size == 0 || count == 0) return 0;
    // Whole items only, as fread gives them.
    const std::size_t wanted = std::min(count, (size_ - position_) / size);
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < wanted * size) {
      const ssize_t n = wire::RetryInterrupted([&] {
        return ::pread(fd_, bytes + done, wanted * size - done,
                       static_cast<off_t>(position_ + done));
      });
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    position_ += done;
    return done / size;
  }
  std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
  aiReturn Seek(std::size_t offset, aiOrigin origin) override {
    std::size_t base = 0;
    if (origin == aiOrigin_CUR) base = position_;
    if (origin == aiOrigin_END) base = size_;
    // The library passes a negative offset from the end as a wrapped-around unsigned one.
    const std::size_t target = base + offset;
    if (target > size_) return aiReturn_FAILURE;
    position_ = target;
    return aiReturn_SUCCESS;
  }
  std::size_t Tell() const override { return position_; }
  std::size_t FileSize() const override { return size_; }
  void Flush() override {}

 private:
  int fd_ = -1;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
};

// "http://...", "file:...": a scheme before a colon. (data: URIs never get here.)
bool IsUri(const std::string& name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return std::isalpha(static_cast<unsigned char>(name[0])) != 0;
}

// The kernel resolves `name` below the folder and refuses any way out (.., symbolic links,
// an absolute name); a kernel without openat2 gets the same rule by hand.
int OpenResolvedBeneath(int folder_fd, const fs::path& folder, const std::string& name) {
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, folder_fd, name.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  std::error_code error;
  const fs::path root = fs::canonical(folder, error);
  const fs::path file = fs::weakly_canonical(folder / name, error);
  if (error) return errno = ENOENT, -1;
  const auto [end, _] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (end != root.end()) return errno = EXDEV, -1;
  return ::open(file.c_str(), static_cast<int>(how.flags));
}

}  // namespace

FolderIoSystem::FolderIoSystem(const fs::path& folder, RefusalSink refused, OpenedSink opened)
    : folder_(folder), refused_(std::move(refused)), opened_(std::move(opened)) {
  folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

FolderIoSystem::~FolderIoSystem() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

int FolderIoSystem::OpenBeneath(const std::string& file, std::string& why, bool& refused) const {
  refused = true;
  if (IsUri(file)) {
    why = "it is a URI, and import reads only files at or below the mesh's folder";
    return -1;
  }
  if (fs::path(file).is_absolute()) {
    why = "it is an absolute path, and import reads only files at or below the mesh's folder";
    return -1;
  }
  const int fd = OpenResolvedBeneath(folder_fd_, folder_, file);
  if (fd < 0) {
    refused = errno == EXDEV || errno == ELOOP;
    why = refused ? "it leads out of the mesh's folder, and import reads only files at or below it"
                  : std::strerror(errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = "it is not a regular file";
    return -1;
  }
  return fd;
}

bool FolderIoSystem::Exists(const char* file) const {
  std::string why;
  bool refused = false;
  const int fd = OpenBeneath(file, why, refused);
  if (fd < 0) {
    // A file that is not there is the library's to report; a refusal is ours.
    if (refused) refused_(Message({"will not open '", Printable(file), "': ", why}));
    return false;
  }
  ::close(fd);
  return true;
}

Assimp::IOStream* FolderIoSystem::Open(const char* file, const char* mode) {
  std::string why;
  bool refused = false;
  if (std::strchr(mode, 'w') != nullptr || std::strchr(mode, 'a') != nullptr ||
      std::strchr(mode, '+') != nullptr) {
    refused_(Message({"will not write '", Printable(file), "'"}));
    return nullptr;
  }
  const int fd = OpenBeneath(file, why, refused);
  if (fd < 0) {
    // A file that is not there is the library's to report (a missing material is no error).
    if (refused) refused_(Message({"will not open '", Printable(file), "': ", why}));
    return nullptr;
  }
  struct stat info {};
  ::fstat(fd, &info);
  opened_(folder_ / file);
  return new FileStream(fd, static_cast<std::size_t>(info.st_size));
}

void FolderIoSystem::Close(Assimp::IOStream* file) {
  delete file;
}

}  // namespace sbtool
