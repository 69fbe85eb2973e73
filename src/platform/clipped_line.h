#pragma once

#include <cstdint>

#include "platform/page.h"

namespace wire {

// Draws the part of the line from (x1, y1) to (x2, y2) that lies on the screen, both end
// points included, in `color`: ClipLine decides the segment, DrawUnclippedLine its pixels.
// Nothing outside the page is written, and the same pixels are lit whichever end comes first.
void DrawClippedLine(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::uint8_t color);

}  // namespace wire
