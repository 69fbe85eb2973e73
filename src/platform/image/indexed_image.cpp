#include "platform/image/indexed_image.h"

#include <algorithm>
#include <utility>

namespace wire {

IndexedImage ImageOfPage(const Page& page) {
  return {kScreenWidthPx, kScreenHeightPx, {page.begin(), page.end()}};
}

int EnlargedWidth(int width_px, const Enlargement& how) {
  return width_px * how.scale;
}

int EnlargedHeight(int width_px, int height_px, const Enlargement& how) {
  const int rows = how.aspect ? width_px * 3 / 4 : height_px;
  return rows * how.scale;
}

namespace {

// The source row under the centre of target row `y`, in exact integer arithmetic.
int SourceRow(int y, int source_height, int target_height) {
  const long long centre_twice = 2LL * y + 1;
  return static_cast<int>(centre_twice * source_height / (2LL * target_height));
}

// Every pixel of a row `kScale` times. With the factor known to the compiler the inner loop
// becomes a few vector shuffles instead of a small fill per pixel.
template <int kScale>
void WidenRowBy(const std::uint8_t* source, int width_px, std::uint8_t* target) {
  for (int x = 0; x < width_px; ++x) {
    for (int k = 0; k < kScale; ++k) target[x * kScale + k] = source[x];
  }
}

template <int... kScales>
void WidenRowByAny(int scale, const std::uint8_t* source, int width_px, std::uint8_t* target,
                   std::integer_sequence<int, kScales...>) {
  ((scale == kScales + 1 ? WidenRowBy<kScales + 1>(source, width_px, target) : void()), ...);
}

// The largest factor with its own widening; beyond it a fill per pixel.
constexpr int kMaxTunedScale = 8;

// Writes one source row, every pixel `scale` times, to `target`.
void WidenRow(const std::uint8_t* source, int width_px, int scale, std::uint8_t* target) {
  if (scale >= 1 && scale <= kMaxTunedScale) {
    return WidenRowByAny(scale, source, width_px, target,
                         std::make_integer_sequence<int, kMaxTunedScale>{});
  }
  for (int x = 0; x < width_px; ++x) {
    std::fill_n(target + static_cast<std::ptrdiff_t>(x) * scale, scale, source[x]);
  }
}

}  // namespace

IndexedImage Enlarge(const IndexedImage& image, const Enlargement& how) {
  IndexedImage out;
  out.width_px = EnlargedWidth(image.width_px, how);
  out.height_px = EnlargedHeight(image.width_px, image.height_px, how);
  const auto row_size = static_cast<std::size_t>(out.width_px);
  out.pixels.resize(row_size * static_cast<std::size_t>(out.height_px));
  int previous_source = -1;
  for (int y = 0; y < out.height_px; ++y) {
    const int source = SourceRow(y, image.height_px, out.height_px);
    std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(y) * row_size;
    if (source == previous_source) {
      std::copy_n(target - row_size, row_size, target);  // a repeated row: copy the one above
    } else {
      WidenRow(image.Row(source), image.width_px, how.scale, target);
    }
    previous_source = source;
  }
  return out;
}

}  // namespace wire
