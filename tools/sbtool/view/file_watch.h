#pragma once

#include <filesystem>
#include <string>

namespace sbtool {

// Tells when a file has been saved again. The file's folder is watched rather than the file,
// since most editors save by writing a new file and renaming it over the old one, which a
// watch on the old file would never see.
class FileWatch {
 public:
  // Watches `file`; Ok() is false when its folder cannot be watched, with the reason in Error().
  explicit FileWatch(const std::filesystem::path& file);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  bool Ok() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  // Readable when something happened in the folder; for poll().
  int Fd() const { return fd_; }

  // Reads what has happened since the last call, without waiting; true when the file was
  // written and closed, renamed into place, or removed.
  bool TakeChange();

 private:
  std::string name_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace sbtool
