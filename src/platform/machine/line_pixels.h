#pragma once

#include <cstdint>

#include "platform/machine/page.h"

namespace wire {

// Draws the part of the line from (x1, y1) to (x2, y2) that lies on the screen, both end
// points included, in `color`: ClipLine decides the segment, DrawLinePixelsUnchecked its
// pixels. Nothing outside the page is written, and the same pixels are lit whichever end
// comes first.
void DrawLinePixels(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint8_t color);

// Draws the line from (x1, y1) to (x2, y2), both ends included, in `color`. Unchecked: both
// ends must be on the screen; DrawLinePixels is the checked entry.
//
// The pixel of each column (of each row, for a line steeper than 45 degrees) is the one
// nearest the ideal line, an exact half going to the row (column) further from the end with
// the smaller x (y). Ends are taken in that fixed order, so the same pixels are lit whichever
// end is named first.
void DrawLinePixelsUnchecked(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color);

}  // namespace wire
