#pragma once

#include <filesystem>
#include <string>

namespace sbtool {

// Tells when a file has been saved again. The file's folder is watched rather than the file,
// since most editors save by writing a new file and renaming it over the old one, which a
// watch on the old file would never see. A file that is a symbolic link is saved where the
// link points, so that file's folder is watched too, and found again after each change (the
// link may have been pointed elsewhere).
class FileWatch {
 public:
  // Watches `file`; Ok() is false when its folder cannot be watched, with the reason in Error().
  explicit FileWatch(const std::filesystem::path& file);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  bool Ok() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  // Readable when something happened in a watched folder; for poll().
  int Fd() const { return fd_; }

  // Reads what has happened since the last call, without waiting; true when the file (or the
  // one its link points to) was written and closed, renamed into place, or removed.
  bool TakeChange();

 private:
  // A name in a watched folder.
  struct Watched {
    int wd = -1;
    std::string name;
  };

  // Adds a watch on `file`'s folder for `file`'s name; false with error_ set when it fails.
  bool Watch(const std::filesystem::path& file, Watched& watched);
  // Watches the file that file_ resolves to, when that is another one than file_ names.
  void WatchTarget();

  std::filesystem::path file_;
  Watched named_;
  Watched target_;  // wd -1: file_ is no link, or one that resolves to nothing
  int fd_ = -1;
  std::string error_;
};

}  // namespace sbtool
