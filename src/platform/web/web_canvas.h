#pragma once

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/machine/page.h"
#include "platform/present/screen_layout.h"

namespace wire {

// Where the page's one 640 x 350 canvas goes in a box of device pixels, and how the browser
// scales it there.
struct CanvasPlacement {
  // The largest 4:3 picture centred in the box, as on the desktop.
  PixelRect picture;
  // Nearest pixels (CSS `image-rendering: pixelated`) once each page pixel covers at least two
  // device pixels across: every pixel is then a block of whole device pixels, the blocks
  // differing by at most one. Below that, nearest would make every other column or row twice
  // as wide as its neighbours, so the browser smooths, as the desktop's last step does.
  bool nearest = false;
};

CanvasPlacement PlaceCanvas(int box_w_px, int box_h_px);

// The demo's screen in a web page, as RGBA pixels in the standard palette for the page's
// script to put on its canvas (web/canvas_worker.js, or web/canvas_view.js where the page
// draws the canvas itself): memory order R, G, B, A, as ImageData takes them, so the script
// makes an ImageData over this memory and nothing is copied.
class WebCanvas {
 public:
  WebCanvas();

  // Brings Pixels() up to date with `page`, converting only the pixels that changed since the
  // page shown before, and lists where they lie in Changes().
  void Show(const Page& page);

  // The 640 x 350 pixels last shown, black at first. The address stays while the canvas
  // lives; the script checks whether the module's memory has grown under it.
  const std::uint32_t* Pixels() const { return rgba_.data(); }

  // Where the last Show changed Pixels(), as FindPageChanges lists it from the page shown
  // before: a canvas that held the pixels before that Show holds the new ones once these
  // rectangles are put on it; an unchanged page gives none.
  const std::vector<PixelRect>& Changes() const { return changes_; }

 private:
  // The page last shown, and the same as RGBA; both start black.
  Page shown_ = {};
  std::array<std::uint32_t, std::tuple_size_v<Page>> rgba_ = {};
  std::vector<PixelRect> changes_;
};

}  // namespace wire
