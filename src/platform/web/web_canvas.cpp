#include "platform/web/web_canvas.h"

#include "platform/present/packed_pixels.h"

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

// The desktop finds changed 8 x 8 tiles because it scales and uploads only those; the browser
// takes the whole 640 x 350 image in one putImageData and scales it itself, so here the
// changes serve only the palette conversion, and an 8-byte compare along the page is the
// cheapest way to skip what did not change. Measured with bench/web_page.py, putting only the
// changed rows instead of the whole image saved nothing a frame (see the figures there).
void WebCanvas::Show(const Page& page) {
  UpdatePackedPixels(page.data(), shown_.data(), page.size(), kPaletteRgba, rgba_.data());
}

}  // namespace wire
