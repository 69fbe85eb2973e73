/*
 * Copies a screen page into an image of one byte per pixel and enlarges images by repeating
 * pixels. Enlarge takes the target size from EnlargedWidth and EnlargedHeight, picks a source row
 * for each target row and widens its pixels by the scale, so no new pixel values arise.
 */
#include "sbtool/indexed_image.h"

#include <algorithm>

namespace sbtool {

IndexedImage ImageOfPage(const wire::Page& page) {
  return {wire::kScreenWidthPx, wire::kScreenHeightPx, {page.begin(), page.end()}};
}

int EnlargedWidth(int width_px, const Enlargement& how) {
  return width_px * how.scale;
}

int EnlargedHeight(int width_px, int height_px, const Enlargement& how) {
  // With `aspect` the height follows from the width alone, rounded down: 320 wide gives 240 rows.
  const int rows = how.aspect ? width_px * 3 / 4 : height_px;
  return rows * how.scale;
}

namespace {

// The source row under the centre of target row `y`, in exact integer arithmetic.
int SourceRow(int y, int source_height, int target_height) {
  // From 200 rows to 240, target rows 2 and 3 give 5 * 200 / 480 and 7 * 200 / 480, both source
  // row 2.
  const long long centre_twice = 2LL * y + 1;
  return static_cast<int>(centre_twice * source_height / (2LL * target_height));
}

}  // namespace

IndexedImage Enlarge(const IndexedImage& image, const Enlargement& how) {
  IndexedImage out;
  out.width_px = EnlargedWidth(image.width_px, how);
  out.height_px = EnlargedHeight(image.width_px, image.height_px, how);
  out.pixels.resize(static_cast<std::size_t>(out.width_px) *
                    static_cast<std::size_t>(out.height_px));
  for (int y = 0; y < out.height_px; ++y) {
    const std::uint8_t* source = image.Row(SourceRow(y, image.height_px, out.height_px));
    std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * out.width_px;
    for (int x = 0; x < image.width_px; ++x) {
      std::fill_n(target + static_cast<std::ptrdiff_t>(x) * how.scale, how.scale, source[x]);
    }
  }
  return out;
}

}  // namespace sbtool
