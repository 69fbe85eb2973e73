#pragma once

#include <cstdint>

#include "model/real.h"

namespace wire {

// One vertex. ScreenX and ScreenY keep the whole 32-bit rounded position, so that a point far
// off the screen never wraps back onto it.
struct ModelPoint {
  Integer Number = 0;
  Real X = 0;
  Real Y = 0;
  Real Z = 0;
  std::int32_t ScreenX = 0;
  std::int32_t ScreenY = 0;
};

}  // namespace wire
