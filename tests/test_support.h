#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wire::test {

// What a child process wrote to standard output and how it ended.
struct ProcessResult {
  std::string out;
  int exit_code = -1;  // -1 when it did not exit normally
};

// Runs `body` in a forked copy of the test process and returns what it wrote to standard
// output and its exit code; a body that returns exits with 0, one that throws with 125. This reaches the paths that end
// the program (run-time errors, the graphics error) without a separate executable.
ProcessResult RunInChild(const std::function<void()>& body);

// Runs `argv` in `dir` with standard input from /dev/null and standard error left alone.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::filesystem::path& dir = std::filesystem::current_path());

// A fresh directory below the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `bytes` to a file in this directory and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

// Runs `body` with the current directory set to `dir`, and restores it after.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace wire::test
