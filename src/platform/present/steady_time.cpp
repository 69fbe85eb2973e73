/*
 * Reads and sleeps on the same steady clock, so a deadline computed from Now() means the same
 * instant to SleepUntil.
 */
#include "platform/present/steady_time.h"

#include <thread>

namespace wire {

std::chrono::nanoseconds SteadyTime::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void SteadyTime::SleepUntil(std::chrono::nanoseconds deadline) {
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point{
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)});
}

}  // namespace wire
