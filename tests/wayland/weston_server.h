#pragma once

// A private Weston on its headless backend, for tests in a real Wayland compositor: its own
// runtime folder and socket, the tests' seat module (test_seat.cpp) to type and point with,
// and screenshots of its output through weston-screenshooter (its debug protocol allows it).
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"
#include "window_capture.h"
#include "x_server.h"

namespace wire::test {

// Linux input codes (linux/input-event-codes.h), as the seat takes them.
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyQ = 16;
inline constexpr int kKeyS = 31;
inline constexpr int kKeyScrollLock = 70;
inline constexpr int kKeyPrintScreen = 99;
inline constexpr int kKeyPause = 119;

class WestonServer {
 public:
  // `shell`: desktop-shell.so places windows as a desktop does; kiosk-shell.so shows the one
  // window fullscreen, so that it covers the output exactly.
  WestonServer(int width_px, int height_px, const std::string& shell = "kiosk-shell.so",
               bool with_seat = true) {
    std::filesystem::permissions(runtime_.path(), std::filesystem::perms::owner_all);
    int fds[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    seat_fd_ = fds[0];
    Child::Options options;
    options.dir = runtime_.path();
    options.quiet_stderr = true;
    options.env = EnvironmentWith(std::nullopt);
    options.env.push_back("XDG_RUNTIME_DIR=" + runtime_.path().string());
    std::vector<std::string> argv{WESTON_EXE,
                                  "--backend=headless-backend.so",
                                  "--use-pixman",
                                  "--no-config",
                                  "--debug",
                                  "--socket=" + std::string(kSocket),
                                  "--shell=" + shell,
                                  "--width=" + std::to_string(width_px),
                                  "--height=" + std::to_string(height_px)};
    if (with_seat) {
      argv.push_back("--modules=" TEST_SEAT_MODULE);
      options.inherited_fd = fds[1];
      options.env.push_back("WIRE_TEST_SEAT_FD=" + std::to_string(fds[1]));
    }
    server_.emplace(argv, options);
    ::close(fds[1]);
    // Up once the socket takes clients; the seat answers once its module runs.
    up_ = WaitFor([&] {
      return std::filesystem::exists(runtime_.path() / kSocket) &&
             (!with_seat || Seat("pointer") != "");
    });
  }
  ~WestonServer() {
    if (seat_fd_ >= 0) ::close(seat_fd_);
  }
  WestonServer(const WestonServer&) = delete;
  WestonServer& operator=(const WestonServer&) = delete;

  bool up() const { return up_; }

  // The environment of a client that must find this compositor and no other display.
  std::vector<std::string> ClientEnvironment() const {
    std::vector<std::string> env = EnvironmentWith(std::nullopt);
    env.push_back("XDG_RUNTIME_DIR=" + runtime_.path().string());
    env.push_back("WAYLAND_DISPLAY=" + std::string(kSocket));
    env.push_back("SDL_VIDEODRIVER=wayland");
    // Read by the sanitizer build only. SDL 2.26's Wayland driver and libdecor leave memory
    // of their own at exit (windows' decorations, the compositor's globals, requests made as a
    // window goes), in stacks no suppression can tell from a program's; memory errors and
    // undefined behaviour are still caught.
    const auto options = std::find_if(env.begin(), env.end(), [](const std::string& entry) {
      return entry.starts_with("ASAN_OPTIONS=");
    });
    if (options == env.end()) {
      env.push_back("ASAN_OPTIONS=detect_leaks=0");
    } else {
      *options += ":detect_leaks=0";
    }
    return env;
  }

  // One command to the seat (see test_seat.cpp) and its answer; empty when none came.
  std::string Seat(const std::string& command) {
    const std::string line = command + "\n";
    if (seat_fd_ < 0 || ::write(seat_fd_, line.data(), line.size()) < 0) return "";
    std::string answer;
    char c = 0;
    while (::read(seat_fd_, &c, 1) == 1 && c != '\n') answer += c;
    return answer;
  }
  void PressKey(int code) { Seat("key " + std::to_string(code)); }

  // The whole output as it is now.
  std::optional<Picture> Screenshot() {
    TempDir shots;
    Child::Options options;
    options.dir = shots.path();
    options.env = ClientEnvironment();
    options.quiet_stderr = true;
    Child shooter({"/usr/bin/weston-screenshooter"}, options);
    if (shooter.WaitExit(kStartTimeout) != 0) return std::nullopt;
    for (const auto& entry : std::filesystem::directory_iterator(shots.path())) {
      return ReadPicture(entry.path().string());
    }
    return std::nullopt;
  }

 private:
  static constexpr const char* kSocket = "wayland-test";
  TempDir runtime_;
  int seat_fd_ = -1;
  std::optional<Child> server_;
  bool up_ = false;
};

}  // namespace wire::test
