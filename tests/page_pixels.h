#pragma once

#include <cstddef>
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

}  // namespace wire::test
