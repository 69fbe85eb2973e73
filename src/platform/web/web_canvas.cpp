#include "platform/web/web_canvas.h"

#include <emscripten.h>

#include "platform/present/packed_pixels.h"
#include "platform/present/screen_layout.h"

namespace wire {

namespace {

// Red in the lowest byte: memory order R, G, B, A on this little-endian machine, as ImageData
// takes it.
constexpr PackedPalette kPaletteRgba = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});

}  // namespace

// The page goes into a 640 x 350 canvas of its own, which is then drawn with nearest pixels
// into the visible canvas at the whole-number prescale size; the browser fits that to the
// canvas's CSS box smoothly. The ImageData is a view of the module's memory, so nothing is
// copied on the way, and it is made again only when the memory has grown.
EM_JS(void, wire_canvas_show, (const void* rgba, int width, int height), {
  var canvas = Module['canvas'];
  var page = Module['wirePage'];
  if (!page) {
    page = Module['wirePage'] = {canvas : document.createElement('canvas')};
    page.canvas.width = width;
    page.canvas.height = height;
    page.context = page.canvas.getContext('2d');
  }
  if (!page.image || page.image.data.buffer != HEAPU8.buffer || page.at != rgba) {
    page.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                               width, height);
    page.at = rgba;
  }
  page.context.putImageData(page.image, 0, 0);
  var context = canvas.getContext('2d', {alpha : false});
  context.imageSmoothingEnabled = false;
  context.drawImage(page.canvas, 0, 0, canvas.width, canvas.height);
});

// Sets the canvas's pixels to the prescale size and its CSS box to the picture, in CSS
// pixels, inside its parent.
EM_JS(void, wire_canvas_place,
      (int prescale_w, int prescale_h, int x, int y, int w, int h, double ratio), {
        var canvas = Module['canvas'];
        canvas.width = prescale_w;
        canvas.height = prescale_h;
        var style = canvas.style;
        style.left = (x / ratio) + 'px';
        style.top = (y / ratio) + 'px';
        style.width = (w / ratio) + 'px';
        style.height = (h / ratio) + 'px';
      });

WebCanvas::WebCanvas() {
  rgba_.fill(kPaletteRgba[0]);
}

void WebCanvas::Show(const Page& page) {
  UpdatePackedPixels(page.data(), shown_.data(), page.size(), kPaletteRgba, rgba_.data());
  wire_canvas_show(rgba_.data(), kScreenWidthPx, kScreenHeightPx);
}

void WebCanvas::Resize(int width_px, int height_px, double device_pixel_ratio) {
  if (!(device_pixel_ratio > 0)) device_pixel_ratio = 1;
  const ScreenLayout layout = LayoutFor(width_px, height_px);
  const PixelRect& picture = layout.picture;
  wire_canvas_place(layout.prescale_w, layout.prescale_h, picture.x, picture.y, picture.w,
                    picture.h, device_pixel_ratio);
  // Resizing a canvas clears it; the page's own canvas still holds the last page.
  wire_canvas_show(rgba_.data(), kScreenWidthPx, kScreenHeightPx);
}

}  // namespace wire
