/*
 * Helpers that run test code or whole programs and gather the output and exit status, plus scoped
 * files and directories for them to work in. Code under test either runs in a forked child whose
 * output comes back through a pipe, or in this process with only its error report going into a
 * pipe. Commands with limits, variables or redirected streams go a second way: the child's streams
 * are pointed at files before execv, and Wait reads the captured files once the child has ended.
 * Destructors remove the temporary files and restore the current directory.
 */
#include "test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/dos/runtime_error.h"

namespace wire::test {
namespace {

constexpr ErrorSite kNoSite{0xFFFF'FFFF};

// `body` at a program's edge reporting on `fd`; the exit code.
int AtTestEdge(int fd, const std::function<void()>& body) {
  return AtProgramEdge(fd, kNoSite, [&] {
    body();
    return 0;
  });
}

}  // namespace

ProcessResult RunInChild(const std::function<void()>& body) {
  // The child inherits unwritten stdio buffers and flushes its own stdout at the end, so text left
  // here would turn up in the captured output as well.
  std::fflush(stdout);
  std::fflush(stderr);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    // An exception must not reach the test framework's copy in the child, which would run
    // the rest of the suite there.
    int exit_code = 125;
    try {
      exit_code = AtTestEdge(STDOUT_FILENO, body);
    } catch (...) {
    }
    // _exit does not flush stdio, so without this what the body printed with printf would be lost.
    std::fflush(stdout);
    ::_exit(exit_code);
  }
  ::close(pipe_fds[1]);
  ProcessResult result;
  char buffer[4096];
  ssize_t n = 0;
  // Reading to the end comes before waitpid: a child that writes more than the pipe holds would
  // block, and both would wait for ever. The loop can end only because the parent has closed its
  // own write end.
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    result.out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// Only what is written to the pipe is captured; what the body prints to standard output goes where
// the test's own output goes.
ProcessResult RunAtEdge(const std::function<void()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  ProcessResult result;
  // A report is one short line: the pipe holds it without a reader.
  result.exit_code = AtTestEdge(pipe_fds[1], body);
  ::close(pipe_fds[1]);
  char buffer[256];
  for (ssize_t n = 0; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    result.out.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  return result;
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& dir) {
  return RunInChild([&] {
    const int null_fd = ::open("/dev/null", O_RDONLY);
    ::dup2(null_fd, STDIN_FILENO);
    // execv does not search PATH, and it runs after this chdir, so a relative argv[0] is looked up
    // from `dir`. Status 127 stands for a failed chdir or exec.
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  });
}

namespace {

std::filesystem::path TempFilePath(const char* what) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string("wiretest-") + what + "-XXXXXX"))
          .string();
  // mkstemp creates the file and writes the unique name over the X's in `pattern`, so the name is
  // taken before anyone opens it again.
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return pattern;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// In the child: points `fd` at `path`, or exits.
void Redirect(int fd, const std::filesystem::path& path, int flags) {
  const int opened = ::open(path.c_str(), flags, 0666);
  if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
  ::close(opened);
}

// The redirections come before the chdir, so relative stream paths are resolved from the test's
// directory, while a relative argv[0] is resolved from command.dir.
[[noreturn]] void ExecInChild(const Command& command, const std::filesystem::path& out,
                              const std::filesystem::path& err) {
  Redirect(STDIN_FILENO, command.stdin_path, O_RDONLY);
  Redirect(STDOUT_FILENO, out, O_WRONLY | O_TRUNC | O_CREAT);
  Redirect(STDERR_FILENO, err, O_WRONLY | O_TRUNC | O_CREAT);
  if (command.file_size_limit_bytes != 0) {
    // Ignored, the signal lets the write fail with EFBIG instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{command.file_size_limit_bytes, command.file_size_limit_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (command.address_space_limit_bytes != 0) {
    const rlimit limit{command.address_space_limit_bytes, command.address_space_limit_bytes};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  for (const auto& [name, value] : command.env) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  if (::chdir(command.dir.c_str()) != 0) ::_exit(127);
  std::vector<char*> args;
  for (const std::string& arg : command.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

}  // namespace

RunningCommand::RunningCommand(const Command& command)
    : out_(TempFilePath("out")), err_(TempFilePath("err")) {
  // With a stdout_path given, out_ stays an empty file and the result's `out` is empty.
  const std::filesystem::path out = command.stdout_path.empty() ? out_ : command.stdout_path;
  std::fflush(stdout);
  std::fflush(stderr);
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) ExecInChild(command, out, err_);
}

// Blocks until the program ends by itself, as nothing here signals it.
RunningCommand::~RunningCommand() {
  if (!waited_) Wait();
  std::error_code ignored;
  std::filesystem::remove(out_, ignored);
  std::filesystem::remove(err_, ignored);
}

// Call it at most once: waited_ only spares the destructor a second wait.
CommandResult RunningCommand::Wait() {
  CommandResult result;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  waited_ = true;
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = ReadAll(out_);
  result.err = ReadAll(err_);
  return result;
}

CommandResult Run(const Command& command) {
  // The temporary lives to the end of the full expression, so its files are read before they are
  // removed.
  return RunningCommand(command).Wait();
}

Command SbtoolCommand(std::vector<std::string> args, const std::filesystem::path& dir) {
  args.insert(args.begin(), SBTOOL_EXE);
  Command command;
  command.argv = std::move(args);
  command.dir = dir;
  return command;
}

CommandResult Sbtool(std::vector<std::string> args, const std::filesystem::path& dir,
                     const std::filesystem::path& stdin_path) {
  Command command = SbtoolCommand(std::move(args), dir);
  command.stdin_path = stdin_path;
  return Run(command);
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wiretest-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = path_ / name;
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string PointRecord(int number, double x, double y, double z) {
  char record[64];
  // Point 1 at 120, -120, 0 puts the number in columns 11 to 13 and ends the coordinates at
  // columns 23, 33 and 43. A wider value, such as number 1000, shifts the columns after it.
  std::snprintf(record, sizeof record, "Point     %3d%10.2f%10.2f%10.2f\r\n", number, x, y, z);
  return record;
}

std::string LineRecord(int from, int to) {
  char record[32];
  // The numbers end at columns 14 and 23, so both must stay within three characters.
  std::snprintf(record, sizeof record, "Line       %3d      %3d\r\n", from, to);
  return record;
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
  // The current directory belongs to the whole process, so other threads see the change too.
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::filesystem::current_path(previous_);
}

}  // namespace wire::test
