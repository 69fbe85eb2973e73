#include "platform/files/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/standard_stream.h"
#include "platform/dos/system_call.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

constexpr std::array kHeldSignals = {SIGINT, SIGTERM, SIGHUP};
// As many links as the kernel itself follows before giving up with ELOOP.
constexpr int kMaxLinks = 40;

// `path` with every symbolic link along its last part followed; a dangling link gives the
// path it points to, so that the file is created there. Sets `error_number` on a loop.
fs::path FollowLinks(fs::path path, int& error_number) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::error_code error;
    const fs::path link = fs::read_symlink(path, error);
    if (error) return path;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  error_number = ELOOP;
  return path;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `input` is the file `target` describes; an input that cannot be looked at is not.
bool IsInput(const fs::path& input, const struct stat& target) {
  struct stat info {};
  const bool known = input == kStandardStream ? ::fstat(STDIN_FILENO, &info) == 0
                                              : ::stat(input.c_str(), &info) == 0;
  return known && SameFile(info, target);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Makes the rename itself durable; a file system that cannot sync a directory loses nothing
// by it, so its failure is not the user's concern.
void SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path DirectoryOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

}  // namespace

AtomicOutput::AtomicOutput(fs::path target, std::span<const fs::path> inputs,
                           int standard_output_fd, Sharing sharing)
    : target_(std::move(target)), sharing_(sharing) {
  buffer_.reserve(kBufferSize);
  if (target_ == kStandardStream) {
    name_ = "standard output";
    fd_ = standard_output_fd;
    return;
  }
  name_ = target_.string();
  Open(inputs);
}

AtomicOutput::~AtomicOutput() {
  if (!committed_) Abandon();
}

void AtomicOutput::Open(std::span<const fs::path> inputs) {
  int error_number = 0;
  const bool never_replace = sharing_ == Sharing::kNeverReplace;
  resolved_ = never_replace ? target_ : FollowLinks(target_, error_number);
  if (error_number != 0) return FailWithErrno(error_number);
  struct stat info {};
  if (never_replace && ::lstat(resolved_.c_str(), &info) == 0) return FailWithErrno(EEXIST);
  if (::stat(resolved_.c_str(), &info) != 0) {
    if (errno != ENOENT) return FailWithErrno(errno);
    mode_ = NewFileMode();
    return MayCreateBeside();
  }
  if (RefusedAsInput(inputs, info)) return;
  if (S_ISDIR(info.st_mode)) return FailWithErrno(EISDIR);
  if (S_ISREG(info.st_mode)) {
    replaces_existing_ = true;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
    // The rename would replace even a file its user may not write; as an editor does, refuse.
    if (::access(resolved_.c_str(), W_OK) != 0) return FailWithErrno(errno);
    if (sharing_ == Sharing::kKeep) {
      // Which the superuser may write, but nobody meant to be rewritten.
      if ((info.st_mode & 0222) == 0) return Refuse("it is read-only");
      if (info.st_nlink > 1)
        return Refuse("it has " +
                      std::to_string(info.st_nlink)
                          .append(" hard links, and the new file would be apart from the others"));
      if (::geteuid() != 0 && info.st_uid != ::geteuid())
        return Refuse("it belongs to another user, and the new file would be yours");
    }
    return MayCreateBeside();
  }
  // A device or a FIFO: nothing to replace, so it is written as it is.
  fd_ = ::open(resolved_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd_ < 0) return FailWithErrno(errno);
  owns_fd_ = true;
}

bool AtomicOutput::RefusedAsInput(std::span<const fs::path> inputs, const struct stat& target) {
  for (const fs::path& input : inputs) {
    if (!IsInput(input, target)) continue;
    error_ = "will not write ";
    error_ += name_;
    error_ += ": it is also an input (";
    error_ += input == kStandardStream ? std::string("standard input") : input.string();
    error_ += ")";
    return true;
  }
  return false;
}

void AtomicOutput::RefuseInputs(std::span<const fs::path> inputs) {
  if (!ok() || target_ == kStandardStream) return;
  // A target still to be created is no file that anything read.
  struct stat info {};
  if (::stat(resolved_.c_str(), &info) != 0) return;
  if (RefusedAsInput(inputs, info)) Abandon();
}

void AtomicOutput::MayCreateBeside() {
  // Found now, before the caller's work; the temporary file itself waits for the first bytes.
  if (::access(DirectoryOf(resolved_).c_str(), W_OK | X_OK) != 0) return FailWithErrno(errno);
  temporary_pending_ = true;
}

void AtomicOutput::Refuse(std::string_view reason) {
  error_ = "will not replace ";
  error_ += name_;
  error_ += ": ";
  error_ += reason;
}

bool AtomicOutput::OpenTemporary() {
  if (!temporary_pending_) return ok();
  temporary_pending_ = false;
  // Held from before the file exists, so that no signal can come between its creation and
  // the moment it is known here.
  HoldSignals();
  std::string name = ".";
  name += resolved_.filename().string();
  name += ".XXXXXX";
  std::string pattern = (DirectoryOf(resolved_) / name).string();
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    const int error_number = errno;
    ReleaseSignals();
    FailWithErrno(error_number);
    return false;
  }
  owns_fd_ = true;
  temporary_ = pattern;
  return true;
}

void AtomicOutput::HoldSignals() {
  sigemptyset(&held_);
  for (const int signal : kHeldSignals) sigaddset(&held_, signal);
  pthread_sigmask(SIG_BLOCK, &held_, &previous_mask_);
  holding_signals_ = true;
}

void AtomicOutput::ReleaseSignals() {
  if (!holding_signals_) return;
  holding_signals_ = false;
  // A signal that came meanwhile is delivered here.
  pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

bool AtomicOutput::NotInterrupted() {
  if (!holding_signals_) return true;
  sigset_t pending;
  sigpending(&pending);
  for (const int signal : kHeldSignals) {
    if (sigismember(&pending, signal) != 1 || sigismember(&previous_mask_, signal) == 1) continue;
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    if (action.sa_handler == SIG_IGN) continue;  // as under nohup: it changes nothing
    Abandon();  // the signal takes its effect here, after the temporary file is gone
    Fail(strsignal(signal));
    return false;
  }
  return true;
}

bool AtomicOutput::Write(std::string_view bytes) {
  if (!ok() || !NotInterrupted()) return false;
  if (hold_whole_) {
    buffer_.append(bytes);
    return true;
  }
  // What fills the buffer anyway goes out as it is, without a copy.
  if (bytes.size() >= kBufferSize) return Flush() && WriteAll(bytes);
  buffer_.append(bytes);
  return buffer_.size() < kBufferSize || Flush();
}

bool AtomicOutput::Flush() {
  if (!WriteAll(buffer_)) return false;
  buffer_.clear();
  return true;
}

bool AtomicOutput::WriteAll(std::string_view bytes) {
  if (!OpenTemporary()) return false;
  if (const int error_number = wire::WriteAll(fd_, bytes); error_number != 0) {
    FailWithErrno(error_number);
    return false;
  }
  return true;
}

void AtomicOutput::Fail(std::string_view reason) {
  if (error_.empty()) {
    error_ = "cannot write ";
    error_ += name_;
    error_ += ": ";
    error_ += reason;
  }
  Abandon();
}

void AtomicOutput::FailWithErrno(int error_number) {
  if (error_.empty()) error_number_ = error_number;
  Fail(std::strerror(error_number));
}

void AtomicOutput::Abandon() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  ReleaseSignals();
}

// Everything but the rename: the file's bytes and attributes on the disk, the file closed.
bool AtomicOutput::Finish() {
  if (!OpenTemporary() || !NotInterrupted() || !Flush()) return false;
  if (!owns_fd_) return true;
  if (!temporary_.empty()) {
    if (::fchmod(fd_, mode_) != 0) return FailWithErrno(errno), false;
    // Only the superuser can give the file back to its owner; anyone may give it back its
    // group when they belong to it.
    if (replaces_existing_ && ::geteuid() == 0) (void)!::fchown(fd_, owner_, group_);
    if (replaces_existing_ && ::geteuid() != 0 &&
        ::fchown(fd_, static_cast<uid_t>(-1), group_) != 0 && sharing_ == Sharing::kKeep) {
      Abandon();
      Refuse("it belongs to a group of which you are not a member, and the new file would not");
      return false;
    }
    if (::fsync(fd_) != 0) return FailWithErrno(errno), false;
  }
  const int fd = fd_;
  fd_ = -1;
  owns_fd_ = false;
  if (::close(fd) != 0) return FailWithErrno(errno), false;
  return true;
}

WriteStatus AtomicOutput::Commit() {
  if (committed_ || !ok() || !Finish()) return {error_};
  if (!temporary_.empty()) {
    if (!RenameIntoPlace()) return {error_};
    temporary_.clear();
    SyncDirectory(DirectoryOf(resolved_));
  }
  committed_ = true;
  ReleaseSignals();
  return {error_};
}

bool AtomicOutput::RenameIntoPlace() {
  if (sharing_ != Sharing::kNeverReplace) {
    if (::rename(temporary_.c_str(), resolved_.c_str()) == 0) return true;
    FailWithErrno(errno);
    return false;
  }
  // The name is taken only if it is still free, whoever may have taken it meanwhile.
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, resolved_.c_str(), RENAME_NOREPLACE) ==
      0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    FailWithErrno(errno);
    return false;
  }
  // A file system without that rename: a hard link is made only if the name is free.
  if (::link(temporary_.c_str(), resolved_.c_str()) != 0) {
    FailWithErrno(errno);
    return false;
  }
  ::unlink(temporary_.c_str());
  return true;
}

WriteStatus WriteWhole(const fs::path& target, std::string_view bytes,
                       std::span<const fs::path> inputs, int standard_output_fd) {
  AtomicOutput out(target, inputs, standard_output_fd);
  out.Write(bytes);
  return out.Commit();
}

}  // namespace wire
