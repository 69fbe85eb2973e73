#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/machine/line_pixels.h"
#include "platform/machine/page.h"
#include "platform/machine/short_line.h"

namespace wire {

// Draws lines in one colour on one page, as DrawLinePixels does, for a caller with many of
// them: the page and the colour are fetched once, and a short line wholly on the screen is
// drawn inline, without a call. Graphics hands one out.
class LinePen {
 public:
  LinePen(Page& page, std::uint8_t color) : page_(page), color_(color) {}

  void Draw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) const {
    if (OnScreen(x1, y1) && OnScreen(x2, y2) && std::abs(x2 - x1) < kShortLineLimit &&
        std::abs(y2 - y1) < kShortLineLimit) {
      DrawShortLine(offsets_, page_.data(), x1, y1, x2, y2, color_);
      return;
    }
    DrawLinePixels(page_, x1, y1, x2, y2, color_);
  }

 private:
  static bool OnScreen(std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x) < kScreenWidthPx &&
           static_cast<std::uint32_t>(y) < kScreenHeightPx;
  }

  Page& page_;
  std::uint8_t color_;
  const short_line_detail::OffsetTable& offsets_ = ShortLineOffsets();
};

}  // namespace wire
