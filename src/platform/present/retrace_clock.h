#pragma once

#include <chrono>
#include <cstdint>

#include "platform/present/time_source.h"

namespace wire {

// The emulated VGA timing of the 640 x 350 mode: a 25.175 MHz dot clock and 800 x 449 total
// dots and lines, so one refresh lasts 359200 / 25175000 s (70.086 Hz). The whole period
// repeats exactly every 125875 refreshes, which are 1796 s.
inline constexpr std::int64_t kDotClockHz = 25'175'000;
inline constexpr std::int64_t kDotsPerLine = 800;
inline constexpr std::int64_t kLinesPerFrame = 449;
// The vertical sync pulse of the mode lasts 2 lines; the status bit shows it for as long.
inline constexpr std::int64_t kRetraceLines = 2;

// Start of refresh `index` after the clock's epoch, rounded down to whole nanoseconds.
// Deadlines are absolute, so rounding never accumulates into drift.
std::chrono::nanoseconds RetraceStart(std::int64_t index);

// The vertical retrace as a function of steady time: retrace k starts at epoch + k periods
// and lasts kRetraceLines lines. The epoch is the time the clock is made, or `first_retrace_in`
// later: the emulated monitor's phase is arbitrary, as a real one's is at a program's start.
class RetraceClock {
 public:
  explicit RetraceClock(TimeSource& time,
                        std::chrono::nanoseconds first_retrace_in = std::chrono::nanoseconds{0});

  // Returns at the start of the next retrace; a retrace in progress on entry does not count.
  // Sleeps through the time source, never spins, and returns no earlier than the start.
  void WaitRetrace();

  // For a host that must not sleep: how many retraces have begun since the last one waited
  // for or taken (since the clock was made, at first), at most `limit`. All of them count as
  // taken; those beyond the limit are missed, so after a long pause the clock jumps to now
  // instead of leaving a backlog. Never sleeps.
  std::int64_t TakeRetracesBegun(std::int64_t limit);

  // For a host that nobody watches: one sleep through up to `most` retraces after the last
  // one waited for or taken, which ends early when the time source wakes early (an event to
  // handle), then takes the retraces begun meanwhile, as TakeRetracesBegun(most) does. When
  // none has begun yet it waits for the next. Returns how many were taken, 1 to `most`.
  std::int64_t WaitRetraces(std::int64_t most);

  // The status bit: true while a retrace is in progress at `now`.
  bool InRetrace(std::chrono::nanoseconds now) const;

  // Retraces waited for or taken, and retraces that passed while the program was busy between
  // two of them or were beyond a take's limit (each one a refresh that showed no new frame).
  std::int64_t RetracesWaited() const { return waited_; }
  std::int64_t RetracesMissed() const { return missed_; }
  // The index of the retrace the last wait returned at, or of the last one taken (-1 before).
  std::int64_t LastRetrace() const { return last_index_; }

 private:
  // The index of the first retrace that starts strictly after `now`.
  std::int64_t NextIndexAfter(std::chrono::nanoseconds now) const;

  TimeSource& time_;
  std::chrono::nanoseconds epoch_{0};
  // Retrace 0 begins as the clock is made, unless it was put ahead, and is then in progress
  // rather than to come.
  std::int64_t first_to_come_ = 1;
  std::int64_t last_index_ = -1;
  std::int64_t waited_ = 0;
  std::int64_t missed_ = 0;
};

}  // namespace wire
