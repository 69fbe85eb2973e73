#include "platform/screen_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/page.h"

namespace wire {

namespace {

// The smallest whole multiple of `unit` that is at least `size`, and at least `unit`.
int CeilMultiple(int size, int unit) {
  return std::max(1, (size + unit - 1) / unit) * unit;
}

}  // namespace

ScreenLayout LayoutFor(int output_w, int output_h) {
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  ScreenLayout layout;
  PixelRect& picture = layout.picture;
  // Compare w / h with 4 / 3 exactly in integers.
  const std::int64_t wide = std::int64_t{output_w} * kMonitorHeightPx;
  const std::int64_t tall = std::int64_t{output_h} * kMonitorWidthPx;
  if (wide > tall) {
    picture.h = output_h;
    picture.w = static_cast<int>(tall / kMonitorHeightPx);
  } else {
    picture.w = output_w;
    picture.h = static_cast<int>(wide / kMonitorWidthPx);
  }
  picture.w = std::max(picture.w, 1);
  picture.h = std::max(picture.h, 1);
  picture.x = (output_w - picture.w) / 2;
  picture.y = (output_h - picture.h) / 2;
  layout.prescale_w = CeilMultiple(picture.w, kScreenWidthPx);
  layout.prescale_h = CeilMultiple(picture.h, kScreenHeightPx);
  return layout;
}

int InitialWindowScale(int usable_w, int usable_h) {
  return std::max(1, std::min(usable_w / kMonitorWidthPx, usable_h / kMonitorHeightPx));
}

}  // namespace wire
