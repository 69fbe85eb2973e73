/*
 * Turns readings of a steady time source into numbered retraces with exact start times.
 * NextIndexAfter places a reading between two starts, and waiting, taking and the status bit all
 * work from it. WaitRetrace and TakeRetracesBegun advance the same last index and counters, so
 * calls to them can be mixed; WaitRetraces sleeps once and then relies on both.
 */
#include "platform/present/retrace_clock.h"

#include <algorithm>

namespace wire {

namespace {

// One exact cycle of the timing: kCycleFrames refreshes take kCycleNs.
constexpr std::int64_t kCycleFrames = 125'875;
constexpr std::int64_t kCycleNs = 1'796'000'000'000;
// The division is exact because the first test holds: 1796 * 25175000 = 125875 * 800 * 449.
static_assert(kCycleNs % 1'000'000'000 == 0 && kCycleNs / 1'000'000'000 * kDotClockHz ==
                                                   kCycleFrames * kDotsPerLine * kLinesPerFrame);

// The retrace's length in dot-clock ticks times 1e9, so comparing needs no rounding.
constexpr std::int64_t kRetraceTicksNs = kRetraceLines * kDotsPerLine * 1'000'000'000;

}  // namespace

std::chrono::nanoseconds RetraceStart(std::int64_t index) {
  // Split into whole cycles so the product stays far inside 64 bits for any run length.
  const std::int64_t cycles = index / kCycleFrames;
  const std::int64_t rest = index % kCycleFrames;
  // An unsplit index would overflow this product near 5.1 million, about 20 hours in; `rest` keeps
  // it below 2.3e17.
  return std::chrono::nanoseconds{cycles * kCycleNs + rest * kCycleNs / kCycleFrames};
}

RetraceClock::RetraceClock(TimeSource& time, std::chrono::nanoseconds first_retrace_in)
    : time_(time),
      epoch_(time.Now() + first_retrace_in),
      first_to_come_(first_retrace_in > std::chrono::nanoseconds{0} ? 0 : 1) {}

// The truncated period, 14268123 ns, can only make the estimate too high, so the first loop steps
// back and the second moves strictly past `now`.
std::int64_t RetraceClock::NextIndexAfter(std::chrono::nanoseconds now) const {
  const std::chrono::nanoseconds since = now - epoch_;
  if (since < std::chrono::nanoseconds{0}) return 0;
  // An estimate from the rounded period, then corrected against the exact starts.
  std::int64_t index = since.count() / (kCycleNs / kCycleFrames);
  while (index > 0 && RetraceStart(index) > since) --index;
  while (RetraceStart(index) <= since) ++index;
  return index;
}

void RetraceClock::WaitRetrace() {
  const std::int64_t index = NextIndexAfter(time_.Now());
  const std::chrono::nanoseconds deadline = epoch_ + RetraceStart(index);
  while (time_.Now() < deadline) time_.SleepUntil(deadline);
  // Last index 5 and now 8 means 6 and 7 were missed; the first wait counts none.
  if (last_index_ >= 0) missed_ += index - last_index_ - 1;
  last_index_ = index;
  ++waited_;
}

std::int64_t RetraceClock::TakeRetracesBegun(std::int64_t limit) {
  const std::int64_t latest = NextIndexAfter(time_.Now()) - 1;
  const std::int64_t first = std::max(last_index_ + 1, first_to_come_);
  if (latest < first) return 0;
  const std::int64_t taken = std::min(latest - first + 1, std::max<std::int64_t>(limit, 0));
  // With last index 4, latest 9 and limit 2, two are taken and three missed.
  missed_ += latest - first + 1 - taken;
  waited_ += taken;
  last_index_ = latest;
  return taken;
}

std::int64_t RetraceClock::WaitRetraces(std::int64_t most) {
  most = std::max<std::int64_t>(most, 1);
  const std::int64_t last = std::max(last_index_ + most, first_to_come_ + most - 1);
  const std::chrono::nanoseconds deadline = epoch_ + RetraceStart(last);
  if (time_.Now() < deadline) time_.SleepUntil(deadline);
  const std::int64_t taken = TakeRetracesBegun(most);
  if (taken > 0) return taken;
  WaitRetrace();
  return 1;
}

bool RetraceClock::InRetrace(std::chrono::nanoseconds now) const {
  const std::chrono::nanoseconds since = now - epoch_;
  if (since < std::chrono::nanoseconds{0}) return false;
  const std::int64_t next = NextIndexAfter(now);
  // `next` is at least 1 here, since retrace 0 starts at the epoch itself.
  return (since - RetraceStart(next - 1)).count() * kDotClockHz < kRetraceTicksNs;
}

}  // namespace wire
