#pragma once

#include <cstdint>
#include <optional>

namespace wire {

// A line segment in screen pixels, end points included.
struct ScreenSegment {
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::int32_t x2 = 0;
  std::int32_t y2 = 0;

  bool operator==(const ScreenSegment&) const = default;
};

// Clips the line to the screen (0, 0)-(639, 349), bounds inclusive, by Cohen-Sutherland: a
// line wholly beyond one edge is dropped (nullopt); otherwise an end outside is moved onto
// the first edge it lies beyond, in the order left, right, top, bottom, the other coordinate
// becoming y + (edge_x - x) * dy / dx or x + (edge_y - y) * dx / dy, truncated toward zero,
// until both ends are on the screen or the line is dropped. dx and dy are the extents of the
// segment as clipped so far. The arithmetic is 64-bit, so any pair of 32-bit ends is clipped
// exactly and a long line that crosses the screen is never lost. The result keeps the
// direction of the line and does not depend on which end is given first.
std::optional<ScreenSegment> ClipLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2);

}  // namespace wire
