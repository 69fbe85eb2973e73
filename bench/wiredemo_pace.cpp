// The pace of the real demo: the frame loop with the SDL2 display in an X window (run it under
// Xvfb, see wiredemo_run.sh) for a fixed time, then a key it presses itself. Reports the frame
// rate against the emulated 70.086 Hz, retraces missed, processor time, peak memory and the
// time until the first frame was on the screen (from exec too, given the launch time).
// Usage: wiredemo_pace [SECONDS] [MODEL_DIR] [LAUNCH_REALTIME_NS]; with WIREDEMO_PACE_ROOT set,
// as a screensaver in the root window.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "demo/frame_loop.h"
#include "platform/machine/graphics.h"
#include "platform/sdl/sdl_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// How long the process had been running when `main` began, from the kernel's start time
// (in clock ticks, so to about 10 ms): loading the program and its libraries counts too.
double SecondsBeforeMain() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long start_ticks = 0;
  if (!(fields >> start_ticks)) return 0;
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double now = boot.tv_sec + boot.tv_nsec / 1e9;
  return now - static_cast<double>(start_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The wall clock, which the shell that starts the program can read too.
long long RealtimeNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Passes everything to the real display, counts frames, and presses a key once the run time
// is over.
class PacedDisplay final : public wire::Display {
 public:
  PacedDisplay(wire::SdlDisplay& display, Clock::time_point start, double before_main_s,
               Clock::duration run_time)
      : display_(display), start_(start), before_main_s_(before_main_s), run_time_(run_time) {}

  bool WaitRetrace(const wire::Page& shown) override {
    const bool seen = display_.WaitRetrace(shown);
    const Clock::time_point now = Clock::now();
    ++frames_;
    // The first frame is drawn after the first retrace and shown at the second.
    if (frames_ == 2) {
      first_frame_shown_ = now;
      first_frame_realtime_ns_ = RealtimeNs();
      cpu_at_first_frame_ = CpuSeconds();
    }
    last_retrace_ = now;
    return seen;
  }
  bool KeyWaiting() override {
    if (!pressed_ && frames_ >= 2 && Clock::now() - first_frame_shown_ >= run_time_) {
      pressed_ = true;
      key_waiting_ = true;
    }
    return display_.KeyWaiting() || key_waiting_;
  }
  std::uint8_t TakeKey() override {
    if (key_waiting_) {
      key_waiting_ = false;
      return ' ';
    }
    return display_.TakeKey();
  }

  void Report() const {
    const double steady = Seconds(last_retrace_ - first_frame_shown_);
    const double fps = (frames_ - 2) / steady;
    const double cpu = (cpu_at_end_ - cpu_at_first_frame_) / steady;
    std::printf("frames              %lld in %.3f s\n", static_cast<long long>(frames_), steady);
    std::printf("frame rate          %.3f Hz (emulated retrace 70.086 Hz, %+.3f %%)\n", fps,
                (fps / 70.086 - 1) * 100);
    std::printf("retraces missed     %lld of %lld\n",
                static_cast<long long>(display_.RetracesMissed()),
                static_cast<long long>(display_.RetracesWaited()));
    std::printf("processor time      %.2f %% of a core\n", cpu * 100);
    const double after_main_s = Seconds(first_frame_shown_ - start_);
    std::printf("first frame shown   %.1f ms after main began, %.0f ms after the process began\n",
                after_main_s * 1e3, (after_main_s + before_main_s_) * 1e3);
    if (launch_realtime_ns_ > 0) {
      std::printf("exec to first frame %.1f ms\n",
                  static_cast<double>(first_frame_realtime_ns_ - launch_realtime_ns_) / 1e6);
    }
  }
  void NoteLaunch(long long realtime_ns) { launch_realtime_ns_ = realtime_ns; }
  void NoteEnd() { cpu_at_end_ = CpuSeconds(); }

 private:
  wire::SdlDisplay& display_;
  Clock::time_point start_;
  double before_main_s_ = 0;
  Clock::duration run_time_;
  long long frames_ = 0;
  Clock::time_point first_frame_shown_{};
  Clock::time_point last_retrace_{};
  long long first_frame_realtime_ns_ = 0;
  long long launch_realtime_ns_ = 0;
  double cpu_at_first_frame_ = 0;
  double cpu_at_end_ = 0;
  bool pressed_ = false;
  bool key_waiting_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const Clock::time_point start = Clock::now();
  const double before_main_s = SecondsBeforeMain();
  const double run_seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const std::filesystem::path models = argc > 2 ? argv[2] : MODELS_DIR;
  // The wall-clock time in nanoseconds just before the program was started, for the time
  // from exec to the first frame.
  const long long launch_realtime_ns = argc > 3 ? std::atoll(argv[3]) : 0;
  std::optional<wire::GivenWindow> given;
  if (std::getenv("WIREDEMO_PACE_ROOT") != nullptr) given = wire::GivenWindow{};
  wire::SdlDisplay display({}, given);
  PacedDisplay paced(
      display, start, before_main_s,
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(run_seconds)));
  paced.NoteLaunch(launch_realtime_ns);
  wire::Graphics graphics(&display);
  const int code = wire::RunDemo(graphics, paced, models);
  paced.NoteEnd();
  paced.Report();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident       %.1f MiB\n", usage.ru_maxrss / 1024.0);
  return code;
}
