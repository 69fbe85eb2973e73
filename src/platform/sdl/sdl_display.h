#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "platform/dos/break_signal.h"
#include "platform/dos/key_buffer.h"
#include "platform/machine/video_device.h"
#include "platform/present/display.h"
#include "platform/present/retrace_clock.h"
#include "platform/present/time_source.h"
#include "platform/sdl/sdl_given_window.h"

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
union SDL_Event;
struct SDL_KeyboardEvent;

namespace wire {

class SdlScreen;

// The demo's screen on a desktop: a window opened by InitGraph, an emulated 70.086 Hz retrace
// on the steady clock, and the keyboard. At each retrace the window shows the page the frame
// loop hands over; before the first retrace, which comes just after the first wait begins, it
// shows nothing. The window's events are handled once a frame, at the retrace, and while
// TakeKey waits for a key. While the window is hidden or minimised, one sleep lasts until
// its next event or a tenth of a second, the frames of the retraces passed meanwhile run
// back to back, and only the pages that can be shown on its return are drawn.
// The keys the PC kept to itself act here, at the retrace, and never reach the buffer: Pause
// (or Ctrl-Num Lock) freezes the demo, nothing drawn or presented, the process asleep, until
// the next keystroke, which is swallowed; the clock then jumps to now, without a backlog (a
// break or a closed window ends the pause as a keystroke, and the demo as ever). Print Screen
// saves the page the window shows to the pictures folder, Scroll Lock takes the next look.
// Make it first thing in main: it blocks SIGINT for the program. The models are read from
// `models_dir`, where no picture is ever saved. Given a window (a screensaver's), it draws
// there, takes no keys from it, and SIGTERM, which it then blocks too, counts as the window
// closed.
class SdlDisplay final : public VideoDevice, public Display {
 public:
  // `icon_png`: the window's icon, a PNG file's bytes (none: the desktop's default).
  explicit SdlDisplay(std::span<const std::uint8_t> icon_png = {},
                      const std::optional<GivenWindow>& given = {},
                      std::filesystem::path models_dir = ".");
  ~SdlDisplay() override;

  bool Open() override;
  void Close() override;

  bool WaitRetrace(const Page& shown) override;
  bool KeyWaiting() override;
  std::uint8_t TakeKey() override;

  // For measuring the pace: retraces passed without a new frame, retraces waited for.
  std::int64_t RetracesMissed() const { return clock_ ? clock_->RetracesMissed() : 0; }
  std::int64_t RetracesWaited() const { return clock_ ? clock_->RetracesWaited() : 0; }

 private:
  // The steady clock, and a plain sleep: the window's events are handled once a frame, after
  // the sleep. While the window is hidden the sleep ends early at the window's next event.
  class SteadySleep final : public TimeSource {
   public:
    std::chrono::nanoseconds Now() override;
    void SleepUntil(std::chrono::nanoseconds deadline) override;

    // While not -1, the sleep ends early too when this descriptor has input.
    int wake_fd = -1;
  };

  // Returns at a retrace, with the retraces begun since the last wait counted in
  // retraces_begun_: one while the window is seen, up to a tenth of a second's while nobody
  // sees it.
  void WaitForRetraces();

  // Handles every event already queued.
  void PumpEvents();
  void WaitForEvents(std::chrono::milliseconds timeout);
  void HandleEvent(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key);
  // Sleeps while paused, waking for the window's events and the break.
  void StayPaused();
  void SaveShownPage();

  std::span<const std::uint8_t> icon_png_;
  BreakSignal break_signal_;
  std::optional<GivenWindow> given_;
  // With a given window: its owner's request to end.
  std::optional<BreakSignal> end_signal_;
  bool end_noted_ = false;
  KeyBuffer keys_;
  SteadySleep steady_sleep_;
  std::unique_ptr<SdlScreen> screen_;
  std::optional<RetraceClock> clock_;
  // The window's event connection, to wake from while it is hidden (-1: sleep plainly).
  int events_fd_ = -1;
  // Retraces that have begun and whose frames have yet to come to WaitRetrace.
  std::int64_t retraces_begun_ = 0;
  std::filesystem::path models_dir_;
  bool paused_ = false;
  // WaitRetrace calls so far; the page shown at the n-th is the one frame n - 1 drew.
  std::int64_t waits_ = 0;
  // The frame whose page the window shows (0: the black page before the first).
  std::int64_t shown_frame_ = 0;
};

}  // namespace wire
