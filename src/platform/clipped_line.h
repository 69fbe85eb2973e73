#pragma once

#include <cstdint>

#include "platform/page.h"

namespace wire {

// Draws the part of the line from (x1, y1) to (x2, y2) that lies on the screen, both end
// points included, in `color`. Lines are clipped to (0, 0)-(639, 349) by the Cohen-Sutherland
// rule with 64-bit arithmetic, so a long line that crosses the screen is never dropped.
void DrawClippedLine(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                     std::int32_t y2, std::uint8_t color);

}  // namespace wire
