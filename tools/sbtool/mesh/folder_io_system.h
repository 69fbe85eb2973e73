#pragma once

#include <assimp/IOSystem.hpp>
#include <filesystem>
#include <functional>
#include <string>

namespace sbtool {

// The import library's file system for one mesh: it opens, for reading, regular files at or
// below the mesh's folder and nothing else. Names are taken relative to that folder; an
// absolute name, one whose ".." or symbolic links lead out of the folder, and a URI (a remote
// one, or any other the library left for the file system) are refused, and `refused` is told
// why (a file that is simply not there is left to the library to report). The library reads
// data: URIs itself.
class FolderIoSystem : public Assimp::IOSystem {
 public:
  using RefusalSink = std::function<void(const std::string& reason)>;
  // Told of every file opened, as the folder's path joined with the name asked for.
  using OpenedSink = std::function<void(const std::filesystem::path& file)>;

  FolderIoSystem(const std::filesystem::path& folder, RefusalSink refused, OpenedSink opened);
  ~FolderIoSystem() override;
  FolderIoSystem(const FolderIoSystem&) = delete;
  FolderIoSystem& operator=(const FolderIoSystem&) = delete;

  // False when the folder itself cannot be opened.
  bool ok() const { return folder_fd_ >= 0; }

  bool Exists(const char* file) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override;
  void Close(Assimp::IOStream* file) override;

 private:
  // A descriptor for `file` read-only, or -1 with the reason in `why`; `refused` tells a
  // file refused by the folder's rule from one that cannot be opened.
  int OpenBeneath(const std::string& file, std::string& why, bool& refused) const;

  int folder_fd_ = -1;
  std::filesystem::path folder_;
  RefusalSink refused_;
  OpenedSink opened_;
};

}  // namespace sbtool
