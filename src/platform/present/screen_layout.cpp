#include "platform/present/screen_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/machine/page.h"

namespace wire {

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
  layout.prescale_w = SharpFactor(kScreenWidthPx, picture.w) * kScreenWidthPx;
  layout.prescale_h = SharpFactor(kScreenHeightPx, picture.h) * kScreenHeightPx;
  return layout;
}

int SharpFactor(int page_size, int output_size) {
  return std::max(1, (output_size + page_size - 1) / page_size);
}

PixelSize InitialWindowSize(int usable_w, int usable_h) {
  // No desktop size to go by: one whole multiple.
  if (usable_w <= 0 || usable_h <= 0) return {kMonitorWidthPx, kMonitorHeightPx};
  const int scale = std::min(usable_w / kMonitorWidthPx, usable_h / kMonitorHeightPx);
  if (scale >= 1) return {kMonitorWidthPx * scale, kMonitorHeightPx * scale};
  const PixelRect fit = LayoutFor(usable_w, usable_h).picture;
  return {fit.w, fit.h};
}

}  // namespace wire
