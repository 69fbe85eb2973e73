#pragma once

// Child processes that are always reaped, and a private Xvfb, for tests in a real X server.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace wire::test {

using namespace std::chrono_literals;

// Generous: the suite also runs under the sanitizers and many tests at once.
inline constexpr auto kStartTimeout = 30s;
inline constexpr auto kPollInterval = 20ms;

// Whether `done` comes true within `timeout`, looked at every poll interval.
template <class Done>
bool WaitFor(Done done, std::chrono::steady_clock::duration timeout = kStartTimeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

inline std::vector<std::string> EnvironmentWith(const std::optional<std::string>& display) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    // Only the display given here may be found, never the developer's own.
    if (text.starts_with("DISPLAY=") || text.starts_with("WAYLAND_DISPLAY=") ||
        text.starts_with("SDL_VIDEODRIVER=") || text.starts_with("SDL_RENDER_DRIVER=") ||
        text.starts_with("LSAN_OPTIONS=")) {
      continue;
    }
    env.emplace_back(text);
  }
  if (display) env.push_back("DISPLAY=" + *display);
  // Only read by the sanitizer build: leaks inside system libraries SDL loads are not ours.
  env.push_back("LSAN_OPTIONS=suppressions=" FIXTURES_DIR "/demo_e2e/lsan.supp");
  return env;
}

// A child process that is killed and reaped when the object goes, whatever the test did.
class Child {
 public:
  struct Options {
    std::filesystem::path dir = std::filesystem::current_path();
    std::vector<std::string> env = EnvironmentWith(std::nullopt);
    bool capture_stdout = false;
    // Standard output is a pipe whose reader has already gone, as in `wiredemo | true`.
    bool stdout_closed = false;
    // Standard error goes to that same pipe (needs stdout_closed).
    bool stderr_closed = false;
    bool quiet_stderr = false;
    // Standard error goes to this file, when given.
    std::filesystem::path stderr_path;
    int inherited_fd = -1;
  };

  Child(const std::vector<std::string>& argv, const Options& options) {
    int out[2] = {-1, -1};
    const bool piped = options.capture_stdout || options.stdout_closed;
    if (piped && ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) Exec(argv, options, out[1]);
    if (piped) {
      ::close(out[1]);
      out_fd_ = out[0];
    }
    if (options.stdout_closed) {
      ::close(out_fd_);
      out_fd_ = -1;
    }
  }
  ~Child() {
    if (!exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0) ::close(out_fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

  // The exit code (-1 when ended by a signal), or nothing while it still runs after `timeout`.
  std::optional<int> WaitExit(std::chrono::steady_clock::duration timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exit_code_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      } else if (std::chrono::steady_clock::now() >= deadline) {
        break;
      } else {
        std::this_thread::sleep_for(kPollInterval);
      }
    }
    return exit_code_;
  }

  // Everything written to standard output; call after the process has ended.
  std::string Output() {
    // While it runs, reading to the end would wait for ever: a failed test must still end.
    if (!exit_code_) return "(still running)";
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (out_fd_ >= 0 && (n = ::read(out_fd_, buffer, sizeof buffer)) > 0) text.append(buffer, n);
    return text;
  }

 private:
  [[noreturn]] static void Exec(const std::vector<std::string>& argv, const Options& options,
                                int out_fd) {
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(null_fd, STDIN_FILENO);
    if (out_fd >= 0) ::dup2(out_fd, STDOUT_FILENO);
    if (options.quiet_stderr) ::dup2(null_fd, STDERR_FILENO);
    if (options.stderr_closed && out_fd >= 0) ::dup2(out_fd, STDERR_FILENO);
    if (!options.stderr_path.empty()) {
      const int err_fd = ::open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err_fd >= 0) ::dup2(err_fd, STDERR_FILENO);
    }
    if (options.inherited_fd >= 0) ::fcntl(options.inherited_fd, F_SETFD, 0);
    if (::chdir(options.dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : options.env) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }

  pid_t pid_ = -1;
  int out_fd_ = -1;
  std::optional<int> exit_code_;
};

// Xvfb on a display number it chooses itself and reports once it accepts clients. It keeps its
// settings (a keyboard layout) when its last client leaves.
class XServer {
 public:
  explicit XServer(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    Child::Options options;
    options.quiet_stderr = true;
    options.inherited_fd = fds[1];
    server_.emplace(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten",
                                 "tcp", "-noreset", "-br", "-screen", "0", screen},
        options);
    ::close(fds[1]);
    display_ = ReadDisplayNumber(fds[0]);
    ::close(fds[0]);
  }

  // ":N", or empty when the server did not come up.
  const std::string& display() const { return display_; }

 private:
  static std::string ReadDisplayNumber(int fd) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fd, &c, 1) != 1) break;
      if (c == '\n') return ":" + number;
      number += c;
    }
    return "";
  }

  std::optional<Child> server_;
  std::string display_;
};

}  // namespace wire::test
