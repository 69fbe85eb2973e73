#pragma once

#include <chrono>

namespace wire {

// What the retrace clock needs of the machine: a steady time and a way to let time pass.
// Tests step a fake one; the display sleeps while it keeps its window responsive.
class TimeSource {
 public:
  virtual ~TimeSource() = default;

  // Steady time since an arbitrary, fixed epoch.
  virtual std::chrono::nanoseconds Now() = 0;

  // Blocks until `deadline`, or earlier (an event to handle, a signal); never spins.
  virtual void SleepUntil(std::chrono::nanoseconds deadline) = 0;
};

}  // namespace wire
