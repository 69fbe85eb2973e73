#pragma once

#include <chrono>

#include "platform/present/time_source.h"

namespace wire {

// The steady clock, and a plain sleep: for a host that handles its events after each retrace.
class SteadyTime final : public TimeSource {
 public:
  std::chrono::nanoseconds Now() override;
  void SleepUntil(std::chrono::nanoseconds deadline) override;
};

}  // namespace wire
