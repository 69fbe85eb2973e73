#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine/palette.h"

namespace wire {

// The 16 colours as 32-bit pixels, each channel at its own bit position, alpha opaque.
using PackedPalette = std::array<std::uint32_t, 16>;

struct ChannelShifts {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = 0;
};

// The standard palette packed as `shifts` say.
constexpr PackedPalette PackPalette(ChannelShifts shifts) {
  PackedPalette packed{};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    const Rgb& c = kStandardPalette[i];
    packed[i] = (std::uint32_t{0xFF} << shifts.alpha) | (std::uint32_t{c.r} << shifts.red) |
                (std::uint32_t{c.g} << shifts.green) | (std::uint32_t{c.b} << shifts.blue);
  }
  return packed;
}

}  // namespace wire
