#pragma once

#include <cmath>
#include <cstdint>

#include "platform/dos/runtime_error.h"

namespace wire {

// The coordinate, angle and scale type. A double has more precision and range than the
// model file format needs.
using Real = double;

// The largest and the smallest magnitude a model's reals may have.
inline constexpr Real kRealMax = 1.7014118346046923e38;
inline constexpr Real kRealMin = 2.938735877055719e-39;

// Integer is the 16-bit type of point numbers and the screen box.
using Integer = std::int16_t;
using ColorIndex = std::uint8_t;

// A result beyond the range of a model's reals is run-time error 205 at
// `site`. A double holds such values, so the check is on the magnitude (NaN fails it too).
inline Real CheckedReal(Real value, ErrorSite site) {
  if (!(std::fabs(value) <= kRealMax)) throw RunError(kErrorFloatOverflow, site);
  return value;
}

}  // namespace wire
