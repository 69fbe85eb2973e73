#pragma once

#include <cstddef>
#include <cstdlib>
#include <set>
#include <utility>

#include "platform/machine/page.h"

namespace wire::test {

using Pixel = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Pixel>;

inline std::uint8_t PixelOf(const Page& page, int x, int y) {
  return page[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x)];
}

// Every pixel of the page whose colour differs from `background`.
inline PixelSet PixelsNotIn(const Page& page, std::uint8_t background) {
  PixelSet lit;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      if (PixelOf(page, x, y) != background) lit.insert({x, y});
    }
  }
  return lit;
}

// Visits the pixels the line should light, straight from the rule: along the longer axis every
// position gets the pixel nearest the ideal line, an exact half going away from the end with
// the smaller coordinate on that axis.
template <typename Visit>
void ForEachIdealPixel(int x1, int y1, int x2, int y2, Visit visit) {
  const bool x_major = std::abs(x2 - x1) >= std::abs(y2 - y1);
  if (x_major ? x1 > x2 : y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int major = x_major ? x2 - x1 : y2 - y1;
  const int minor = x_major ? y2 - y1 : x2 - x1;
  for (int i = 0; i <= major; ++i) {
    const int across = major == 0 ? 0 : (2 * i * std::abs(minor) + major) / (2 * major);
    const int step = minor < 0 ? -across : across;
    if (x_major) {
      visit(x1 + i, y1 + step);
    } else {
      visit(x1 + step, y1 + i);
    }
  }
}

}  // namespace wire::test
