#include "platform/web/web_canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/present/packed_pixels.h"
#include "platform/present/page_words.h"

namespace wire {

namespace {

// Red in the lowest byte: memory order R, G, B, A on this little-endian machine.
constexpr PackedPalette kPaletteRgba = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});

// One pass that ORs the words' differences, with no exit on the way: in the browser this is
// quicker than memcmp, which its C library does byte by byte.
bool RowsDiffer(const std::uint8_t* a, const std::uint8_t* b) {
  std::uint64_t differs = 0;
  for (int word = 0; word < kRowWords; ++word) differs |= WordAt(a, word) ^ WordAt(b, word);
  return differs != 0;
}

}  // namespace

CanvasPlacement PlaceCanvas(int box_w_px, int box_h_px) {
  const PixelRect picture = LayoutFor(box_w_px, box_h_px).picture;
  return {.picture = picture, .nearest = picture.w >= 2 * kScreenWidthPx};
}

WebCanvas::WebCanvas() {
  rgba_.fill(kPaletteRgba[0]);
}

// Only the words that changed are converted, and only the bands' rectangles, about a quarter
// of the screen, are put on the canvas.
void WebCanvas::Show(const Page& page) {
  changes_.clear();
  for (int top = 0; top < kScreenHeightPx; top += kBandRows) {
    const int bottom = std::min(top + kBandRows, kScreenHeightPx);
    int first_word = kRowWords;
    int last_word = -1;
    int first_row = -1;
    int last_row = -1;
    for (int y = top; y < bottom; ++y) {
      const std::size_t row_at = static_cast<std::size_t>(y) * kScreenWidthPx;
      const std::uint8_t* now = page.data() + row_at;
      std::uint8_t* before = shown_.data() + row_at;
      if (!RowsDiffer(now, before)) continue;
      int left = 0;
      while (WordAt(now, left) == WordAt(before, left)) ++left;
      int right = kRowWords - 1;
      while (WordAt(now, right) == WordAt(before, right)) --right;
      for (int word = left; word <= right; ++word) {
        if (WordAt(now, word) == WordAt(before, word)) continue;
        const std::size_t x = static_cast<std::size_t>(word) * kWordPx;
        for (std::size_t k = x; k < x + kWordPx; ++k) {
          rgba_[row_at + k] = kPaletteRgba[now[k] & 0x0F];
        }
        std::memcpy(before + x, now + x, kWordPx);
      }
      first_word = std::min(first_word, left);
      last_word = std::max(last_word, right);
      if (first_row < 0) first_row = y;
      last_row = y;
    }
    if (first_row >= 0) {
      changes_.push_back({first_word * kWordPx, first_row, (last_word - first_word + 1) * kWordPx,
                          last_row - first_row + 1});
    }
  }
}

}  // namespace wire
