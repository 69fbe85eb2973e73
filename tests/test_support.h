#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wire::test {

// What a child process wrote to standard output and how it ended.
struct ProcessResult {
  std::string out;
  int exit_code = -1;  // -1 when it did not exit normally
};

// Runs `body` in a forked copy of the test process and returns what it wrote to standard
// output and its exit code. The child is a program whose edge is `body`: one that returns
// exits with 0, a run-time error is reported as the demo reports it, any other exception
// exits with 125. For what must end a process (the graphics error, a break) or change it for
// good (limits, privileges), without a separate executable.
ProcessResult RunInChild(const std::function<void()>& body);

// Runs `body` in this process at a program's edge, as the demo's main does: the report of a
// run-time error it throws (line end included) and the exit code that follows, 0 when it
// throws none. Memory that runs out where no site of its own names it is reported at
// FFFF:FFFF, a site no program uses.
ProcessResult RunAtEdge(const std::function<void()>& body);

// Runs `argv` in `dir` with standard input from /dev/null and standard error left alone.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::filesystem::path& dir = std::filesystem::current_path());

// A program to run, with where its standard streams go.
struct Command {
  std::vector<std::string> argv;
  std::filesystem::path dir = std::filesystem::current_path();
  std::filesystem::path stdin_path = "/dev/null";
  // Where standard output goes; empty: captured into the result.
  std::filesystem::path stdout_path;
  // Files the program writes cannot grow beyond this many bytes (0: no limit); a write past
  // it fails with EFBIG, as it would on a full disk.
  std::size_t file_size_limit_bytes = 0;
  // The program's address space cannot grow beyond this many bytes (0: no limit), as under
  // `ulimit -v`.
  std::size_t address_space_limit_bytes = 0;
  // Variables set (a value) or removed (no value) for the program.
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
};

// What a program wrote and how it ended.
struct CommandResult {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when it did not exit normally
  int signal = 0;      // the signal that ended it, if one did
};

// A program running in the background; its output is collected by Wait.
class RunningCommand {
 public:
  explicit RunningCommand(const Command& command);
  ~RunningCommand();
  RunningCommand(const RunningCommand&) = delete;
  RunningCommand& operator=(const RunningCommand&) = delete;
  int pid() const { return pid_; }
  CommandResult Wait();

 private:
  int pid_ = -1;
  std::filesystem::path out_;
  std::filesystem::path err_;
  bool waited_ = false;
};

// Runs `command` to its end.
CommandResult Run(const Command& command);

// sbtool with `args`, to run in `dir` with standard input from /dev/null.
Command SbtoolCommand(std::vector<std::string> args,
                      const std::filesystem::path& dir = std::filesystem::current_path());

// sbtool with `args`, run in `dir` to its end, standard input read from `stdin_path`.
CommandResult Sbtool(std::vector<std::string> args,
                     const std::filesystem::path& dir = std::filesystem::current_path(),
                     const std::filesystem::path& stdin_path = "/dev/null");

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

// The whole of a file, as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Records as `sbtool fmt` writes them, with CR LF: a point's number and three coordinates
// (two decimals), a line's two point numbers, each in the columns the loader reads it from.
std::string PointRecord(int number, double x, double y, double z);
std::string LineRecord(int from, int to);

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
