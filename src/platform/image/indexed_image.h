#pragma once

#include <cstdint>
#include <vector>

#include "platform/machine/page.h"

namespace wire {

// A picture of colour indexes 0-15 of the standard palette, row by row from the top left.
struct IndexedImage {
  int width_px = 0;
  int height_px = 0;
  std::vector<std::uint8_t> pixels;

  const std::uint8_t* Row(int y) const {
    return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px);
  }
};

// How a page is enlarged for an image file.
struct Enlargement {
  // Every pixel becomes scale x scale pixels.
  int scale = 1;
  // Stretches the 640 x 350 page to 640 x 480, the 4:3 shape the screen shows it in, before
  // scaling.
  bool aspect = false;
};

// The page exactly, pixel for pixel.
IndexedImage ImageOfPage(const Page& page);

// Nearest-neighbour enlargement. Every target row shows the source row under its centre, so
// the 4:3 stretch repeats 13 of every 35 rows (350 rows become 480) and the rows are spread
// evenly; columns are only ever repeated `scale` times.
IndexedImage Enlarge(const IndexedImage& image, const Enlargement& how);

// The size Enlarge gives for a width and height.
int EnlargedWidth(int width_px, const Enlargement& how);
int EnlargedHeight(int width_px, int height_px, const Enlargement& how);

}  // namespace wire
