#pragma once

#include <cstdint>

#include "platform/machine/line_pixels.h"
#include "platform/machine/page.h"

namespace wire {

// Draws lines in one colour on one page, as DrawLinePixels does, for a caller with many of
// them: the page and the colour are fetched once. Graphics hands one out.
class LinePen {
 public:
  LinePen(Page& page, std::uint8_t color) : page_(page), color_(color) {}

  void Draw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const {
    DrawLinePixels(page_, x1, y1, x2, y2, color_);
  }

 private:
  Page& page_;
  std::uint8_t color_;
};

}  // namespace wire
