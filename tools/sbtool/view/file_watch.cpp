#include "sbtool/view/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace sbtool {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& file) {
  return file.has_parent_path() ? file.parent_path() : ".";
}

// Written in place (closed after writing), renamed or moved into place, removed.
constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;

}  // namespace

FileWatch::FileWatch(const std::filesystem::path& file) : file_(file) {
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  if (!Watch(file_, named_)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  WatchTarget();
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::Watch(const std::filesystem::path& file, Watched& watched) {
  watched.name = file.filename().string();
  watched.wd = inotify_add_watch(fd_, FolderOf(file).c_str(), kEvents);
  if (watched.wd >= 0) return true;
  error_ = std::strerror(errno);
  return false;
}

void FileWatch::WatchTarget() {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::canonical(file_, error);
  std::filesystem::path named;
  if (!error) named = std::filesystem::canonical(FolderOf(file_), error) / file_.filename();
  Watched next;
  // A target that cannot be watched leaves the link's own folder, which still sees the link
  // pointed elsewhere.
  if (!error && target != named && !Watch(target, next)) error_.clear();
  // A folder is watched once however many names it is asked for: its watch stays while the
  // link's name needs it.
  if (target_.wd >= 0 && target_.wd != next.wd && target_.wd != named_.wd)
    inotify_rm_watch(fd_, target_.wd);
  target_ = next;
}

bool FileWatch::TakeChange() {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The kernel pads the name with NULs; a queue overflow names nothing and may hide ours.
      const auto names = [event](const Watched& watched) {
        return watched.wd == event->wd && event->len > 0 && watched.name == event->name;
      };
      if ((event->mask & IN_Q_OVERFLOW) != 0 || names(named_) || names(target_)) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (changed) WatchTarget();
  return changed;
}

}  // namespace sbtool
