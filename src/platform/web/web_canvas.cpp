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

// The desktop finds changed 8 x 8 tiles because each one it finds saves scaling and uploading
// that tile. The browser scales the whole 640 x 350 image itself, so here the changes serve
// only the palette conversion, and an 8-byte compare along the page is the cheapest way to
// skip what did not change. Measured in headless chromium (a control page, 1x to fullscreen),
// putting only the changed region cost 1.1 to 1.2 ms of main thread a frame against 1.2 to 1.8
// ms for the whole image: within the spread of the page's whole frame, 2.3 to 3.2 ms
// (bench/web_page.py), so the page puts the whole image and needs no rectangles.
void WebCanvas::Show(const Page& page) {
  UpdatePackedPixels(page.data(), shown_.data(), page.size(), kPaletteRgba, rgba_.data());
}

}  // namespace wire
