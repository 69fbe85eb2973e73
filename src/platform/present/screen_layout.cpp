/*
 * Works out, in whole pixels, where the page goes in an output and how far it is enlarged before
 * any smoothing. LayoutFor picks a box by look, through CentredBox or a whole multiple, and then
 * derives the prescale from that box with SharpFactor. InitialWindowSize reuses LayoutFor when not
 * even one monitor-sized picture fits.
 */
#include "platform/present/screen_layout.h"

#include <algorithm>
#include <cstdint>

#include "platform/machine/page.h"

namespace wire {

namespace {

// The largest box of shape `shape_w` : `shape_h` in the output, centred.
PixelRect CentredBox(int output_w, int output_h, int shape_w, int shape_h) {
  PixelRect picture;
  // Compare the shapes exactly in integers.
  const std::int64_t wide = std::int64_t{output_w} * shape_h;
  const std::int64_t tall = std::int64_t{output_h} * shape_w;
  // For 1920 x 1080 at 640:480, 921600 > 691200, so the height limits: 1440 x 1080 at x = 240.
  if (wide > tall) {
    picture.h = output_h;
    picture.w = static_cast<int>(tall / shape_h);
  } else {
    picture.w = output_w;
    picture.h = static_cast<int>(wide / shape_w);
  }
  // A very thin output can round a side down to 0, as 1 x 1000 does at 4:3.
  picture.w = std::max(picture.w, 1);
  picture.h = std::max(picture.h, 1);
  picture.x = (output_w - picture.w) / 2;
  picture.y = (output_h - picture.h) / 2;
  return picture;
}

}  // namespace

Look NextLook(Look look) {
  switch (look) {
    case Look::kSmooth:
      return Look::kHardPixels;
    case Look::kHardPixels:
      return Look::kSquarePixels;
    case Look::kSquarePixels:
      break;
  }
  return Look::kSmooth;
}

ScreenLayout LayoutFor(int output_w, int output_h, Look look) {
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  ScreenLayout layout;
  if (look == Look::kSquarePixels) {
    const int scale = std::min(output_w / kScreenWidthPx, output_h / kScreenHeightPx);
    // A whole multiple of the page when one fits, else the page's shape, nearest pixels.
    layout.picture = CentredBox(output_w, output_h, kScreenWidthPx, kScreenHeightPx);
    // The divisions give 0 when the page does not fit, which keeps the box above. In 1920 x 1080
    // the scale is 3: 1920 x 1050 at y = 15.
    if (scale >= 1) {
      layout.picture = {(output_w - kScreenWidthPx * scale) / 2,
                        (output_h - kScreenHeightPx * scale) / 2, kScreenWidthPx * scale,
                        kScreenHeightPx * scale};
    }
  } else {
    layout.picture = CentredBox(output_w, output_h, kMonitorWidthPx, kMonitorHeightPx);
  }
  layout.smooth = look == Look::kSmooth;
  const PixelRect& picture = layout.picture;
  // A smooth 1440 x 1080 picture gets factors 3 and 4, a prescale of 1920 x 1400.
  layout.prescale_w = (layout.smooth ? SharpFactor(kScreenWidthPx, picture.w) : 1) * kScreenWidthPx;
  layout.prescale_h =
      (layout.smooth ? SharpFactor(kScreenHeightPx, picture.h) : 1) * kScreenHeightPx;
  return layout;
}

// Division rounded up; `page_size` must be positive.
int SharpFactor(int page_size, int output_size) {
  return std::max(1, (output_size + page_size - 1) / page_size);
}

PixelSize InitialWindowSize(int usable_w, int usable_h) {
  // No desktop size to go by: one whole multiple.
  if (usable_w <= 0 || usable_h <= 0) return {kMonitorWidthPx, kMonitorHeightPx};
  const int scale = std::min(usable_w / kMonitorWidthPx, usable_h / kMonitorHeightPx);
  // 1920 x 1080 gives scale 2, so 1280 x 960; 600 x 400 gives 0 and falls through to 533 x 400.
  if (scale >= 1) return {kMonitorWidthPx * scale, kMonitorHeightPx * scale};
  const PixelRect fit = LayoutFor(usable_w, usable_h).picture;
  return {fit.w, fit.h};
}

}  // namespace wire
