#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/break_signal.h"
#include "platform/display.h"
#include "platform/key_buffer.h"
#include "platform/retrace_clock.h"
#include "platform/time_source.h"
#include "platform/video_device.h"

namespace wire {

class SdlScreen;

// The demo's screen on a desktop: a window opened by InitGraph, an emulated 70.086 Hz retrace
// on the steady clock, and the keyboard. At each retrace the window shows the page the frame
// loop hands over; until the first one it is black. Events are handled whenever the program waits
// or asks for keys, so the window keeps responding. Make it first thing in main: it blocks SIGINT
// for the program.
class SdlDisplay final : public VideoDevice, public Display {
 public:
  SdlDisplay();
  ~SdlDisplay() override;

  bool Open() override;
  void Close() override;

  void WaitRetrace(const Page& shown) override;
  bool KeyWaiting() override;
  std::uint8_t TakeKey() override;

  // For measuring the pace: retraces passed without a new frame, retraces waited for.
  std::int64_t RetracesMissed() const { return clock_ ? clock_->RetracesMissed() : 0; }
  std::int64_t RetracesWaited() const { return clock_ ? clock_->RetracesWaited() : 0; }

 private:
  // Sleeps while handling the window's events and watching for Ctrl-C.
  class EventWait final : public TimeSource {
   public:
    explicit EventWait(SdlDisplay& display) : display_(display) {}
    std::chrono::nanoseconds Now() override;
    void SleepUntil(std::chrono::nanoseconds deadline) override;

   private:
    SdlDisplay& display_;
  };

  // Handles every event already queued.
  void PumpEvents();
  void WaitForEvents(std::chrono::milliseconds timeout);

  BreakSignal break_signal_;
  KeyBuffer keys_;
  EventWait event_wait_{*this};
  std::unique_ptr<SdlScreen> screen_;
  std::optional<RetraceClock> clock_;
};

}  // namespace wire
