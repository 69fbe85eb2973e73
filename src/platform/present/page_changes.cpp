#include "platform/present/page_changes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace wire {

namespace {

constexpr int kTileColumns = kScreenWidthPx / kChangeTilePx;
static_assert(kScreenWidthPx % kChangeTilePx == 0 && kChangeTilePx == sizeof(std::uint64_t),
              "a tile's row is one 64-bit word");

std::uint64_t WordAt(const std::uint8_t* row, int tile) {
  std::uint64_t word = 0;
  std::memcpy(&word, row + static_cast<std::ptrdiff_t>(tile) * kChangeTilePx, sizeof word);
  return word;
}

}  // namespace

void FindPageChanges(const Page& before, const Page& after, std::vector<PixelRect>& rects) {
  rects.clear();
  for (int top = 0; top < kScreenHeightPx; top += kChangeTilePx) {
    const int height = std::min(kChangeTilePx, kScreenHeightPx - top);
    const std::size_t band = static_cast<std::size_t>(top) * kScreenWidthPx;
    const std::size_t band_size = static_cast<std::size_t>(height) * kScreenWidthPx;
    // Most bands of a frame are unchanged; one comparison of the whole band tells.
    if (std::memcmp(before.data() + band, after.data() + band, band_size) == 0) continue;
    std::array<std::uint64_t, kTileColumns> differences{};
    for (int y = top; y < top + height; ++y) {
      const std::uint8_t* a = before.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
      const std::uint8_t* b = after.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
      if (std::memcmp(a, b, kScreenWidthPx) == 0) continue;
      for (int tile = 0; tile < kTileColumns; ++tile) {
        differences[static_cast<std::size_t>(tile)] |= WordAt(a, tile) ^ WordAt(b, tile);
      }
    }
    for (int tile = 0; tile < kTileColumns;) {
      if (differences[static_cast<std::size_t>(tile)] == 0) {
        ++tile;
        continue;
      }
      const int first = tile;
      while (tile < kTileColumns && differences[static_cast<std::size_t>(tile)] != 0) ++tile;
      rects.push_back({first * kChangeTilePx, top, (tile - first) * kChangeTilePx, height});
    }
  }
}

void CopyPageRects(const Page& from, Page& to, const std::vector<PixelRect>& rects) {
  for (const PixelRect& r : rects) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::size_t at =
          static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(r.x);
      std::memcpy(to.data() + at, from.data() + at, static_cast<std::size_t>(r.w));
    }
  }
}

}  // namespace wire
