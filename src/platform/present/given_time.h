#pragma once

#include <chrono>
#include <cmath>

#include "platform/present/time_source.h"

namespace wire {

// The time as a host that is called, not one that waits, hands it in: the browser's animation
// callback gives performance.now() (or a test's stepped clock) at every call.
class GivenTime final : public TimeSource {
 public:
  void Set(double now_ms) { now_ = std::chrono::nanoseconds{std::llround(now_ms * 1e6)}; }
  std::chrono::nanoseconds Now() override { return now_; }
  // Such a host must never block, so it never waits for a retrace: it runs the frames whose
  // retrace has come (FrameStep::RunDueFrames), and nothing sleeps.
  void SleepUntil(std::chrono::nanoseconds) override {}

 private:
  std::chrono::nanoseconds now_{0};
};

}  // namespace wire
