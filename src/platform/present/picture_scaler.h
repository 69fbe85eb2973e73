#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/page.h"
#include "platform/present/screen_layout.h"

namespace wire {

// One output pixel along an axis: a blend of page pixels `first` and `second`, the second
// weighted `weight` / 256.
struct ScaleTap {
  int first = 0;
  int second = 0;
  std::uint32_t weight = 0;
};

// The taps that scale `page_size` pixels to `output_size` the sharp way (SharpFactor):
// nearest pixels up to the smallest whole multiple of the page that is no smaller than the
// output, then linear to the output, sampled at pixel centres. Weights round to 1/256, so
// whole multiples need no blending at all. Not `smooth`: every output pixel is the page pixel
// under its centre.
std::vector<ScaleTap> ScaleTaps(int page_size, int output_size, bool smooth = true);

// Scales pages into 32-bit ARGB pictures of one fixed size in the processor, for renderers
// without a graphics processor to do it: the sharp way, or with nearest pixels only.
class PictureScaler {
 public:
  PictureScaler(int output_w, int output_h, bool smooth = true);

  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  bool smooth() const { return smooth_; }

  // Writes the page in `palette` to `pixels`, rows `pitch_bytes` apart.
  void Scale(const Page& page, const std::array<std::uint32_t, 16>& palette, void* pixels,
             int pitch_bytes);

  // The output pixels that page pixels in `page_rect` take part in.
  PixelRect OutputRectOf(const PixelRect& page_rect) const;
  // Writes only OutputRectOf(page_rect), exactly as Scale writes those pixels: when only the
  // page pixels in `page_rect` have changed since `pixels` last showed the page, the whole
  // picture is then the same as after a Scale.
  void ScaleRect(const Page& page, const std::array<std::uint32_t, 16>& palette, void* pixels,
                 int pitch_bytes, const PixelRect& page_rect);

 private:
  void ScaleRow(const std::uint8_t* page_row, const std::array<std::uint32_t, 16>& palette,
                std::uint32_t* out) const;
  // Output columns `first` to `last` (inclusive) of one page row scaled across.
  void ScaleRowPart(const std::uint8_t* page_row, const std::array<std::uint32_t, 16>& palette,
                    int first, int last, std::uint32_t* out) const;

  std::vector<ScaleTap> columns_;
  // For each page pixel across (down), the first and one past the last output column (row)
  // whose taps include it.
  std::vector<int> column_begin_;
  std::vector<int> column_end_;
  std::vector<int> row_begin_;
  std::vector<int> row_end_;
  bool smooth_ = true;
  int repeat_ = 0;  // pixels per page pixel across when that is a whole number, else 0
  std::vector<ScaleTap> rows_;
  // Page rows scaled across, reused by every output row that samples them.
  std::vector<std::uint32_t> scaled_rows_;
  std::array<bool, kScreenHeightPx> same_as_above_ = {};
  // Two page rows scaled across a part of the picture, for ScaleRect.
  std::vector<std::uint32_t> row_parts_;
};

}  // namespace wire
