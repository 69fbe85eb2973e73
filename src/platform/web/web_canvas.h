#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "platform/machine/page.h"

namespace wire {

// The demo's screen in a web page: the module's canvas shows the page in the standard
// palette at 4:3, whole-number scaled with nearest pixels and then smoothly fitted, centred
// on black, exactly as the desktop window scales it. The page's script says how large the
// canvas's box is; everything else happens here.
class WebCanvas {
 public:
  WebCanvas();

  // Shows `page` now.
  void Show(const Page& page);

  // The box the canvas may fill changed to `width_px` x `height_px` device pixels, of which
  // `device_pixel_ratio` make one CSS pixel. Shows the last page again at the new size.
  void Resize(int width_px, int height_px, double device_pixel_ratio);

 private:
  // The page last shown, and the same as RGBA bytes, as an ImageData over the module's memory
  // takes them; both start black.
  Page shown_ = {};
  std::array<std::uint32_t, std::tuple_size_v<Page>> rgba_ = {};
};

}  // namespace wire
