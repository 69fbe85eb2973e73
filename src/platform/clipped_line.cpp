/*
 * Clips before drawing, so the unclipped routine gets only the visible segment; a line that misses
 * the screen leaves the page untouched.
 */
#include "platform/clipped_line.h"

#include "platform/clip_line.h"
#include "platform/unclipped_line.h"

namespace wire {

void DrawClippedLine(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint8_t color) {
  const std::optional<ScreenSegment> visible = ClipLine(x1, y1, x2, y2);
  if (!visible) return;
  DrawUnclippedLine(page, visible->x1, visible->y1, visible->x2, visible->y2, color);
}

}  // namespace wire
