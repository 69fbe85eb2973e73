#pragma once

#include <cstddef>
#include <string>

#include "model/real.h"

namespace sbtool {

// The shortest text of at most `width` characters that the loader reads as the number nearest
// to `value` (fixed or with an exponent, a leading "0." written "."), and what it reads as.
struct RealText {
  std::string text;
  wire::Real value = 0;
};
RealText NearestRealText(wire::Real value, std::size_t width);

}  // namespace sbtool
