#include "platform/web/web_canvas.h"

#include <cstddef>

#include "platform/present/packed_pixels.h"
#include "platform/present/page_changes.h"

namespace wire {

namespace {

// Red in the lowest byte: memory order R, G, B, A on this little-endian machine.
constexpr PackedPalette kPaletteRgba = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});

}  // namespace

CanvasPlacement PlaceCanvas(int box_w_px, int box_h_px) {
  const PixelRect picture = LayoutFor(box_w_px, box_h_px).picture;
  return {.picture = picture, .nearest = picture.w >= 2 * kScreenWidthPx};
}

WebCanvas::WebCanvas() {
  rgba_.fill(kPaletteRgba[0]);
}

// Only the changes are converted and put on the canvas: the window's own change finder gives
// them, a tenth of the screen in a frame of the scene.
void WebCanvas::Show(const Page& page) {
  FindPageChanges(shown_, page, changes_);
  for (const PixelRect& r : changes_) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t first =
          static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(r.x);
      for (std::size_t at = first; at < first + static_cast<std::size_t>(r.w); ++at) {
        rgba_[at] = kPaletteRgba[page[at] & 0x0F];
      }
    }
  }
  CopyPageRects(page, shown_, changes_);
}

}  // namespace wire
