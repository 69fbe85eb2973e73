#include "platform/clipped_line.h"

#include <cstdlib>

namespace wire {

// Placeholder: a plain DDA with per-pixel clipping, replaced by the clipping rasterizer.
void DrawClippedLine(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::uint8_t color) {
  const std::int64_t dx = std::int64_t{x2} - x1;
  const std::int64_t dy = std::int64_t{y2} - y1;
  const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
  if (steps > 4096) return;
  for (std::int64_t i = 0; i <= steps; ++i) {
    const std::int64_t x = steps == 0 ? x1 : x1 + (dx * i) / steps;
    const std::int64_t y = steps == 0 ? y1 : y1 + (dy * i) / steps;
    if (x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx) {
      page[static_cast<std::size_t>(y * kScreenWidthPx + x)] = color;
    }
  }
}

}  // namespace wire
