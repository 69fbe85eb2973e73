#include "platform/machine/line_pen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/machine/line_pixels.h"
#include "platform/machine/page.h"

namespace wire {
namespace {

constexpr std::uint8_t kInk = 9;

// Ends near the screen's edges and corners, where a line is drawn whole or clipped, and now
// and then far off it, where it must take the clipped way.
std::int32_t RandomEnd(std::mt19937& random, int size) {
  switch (random() % 4) {
    case 0:
      return static_cast<std::int32_t>(random() % 40) - 20;
    case 1:
      return size - 20 + static_cast<std::int32_t>(random() % 40);
    case 2:
      return static_cast<std::int32_t>(random() % static_cast<unsigned>(size));
    default:
      return static_cast<std::int32_t>(random() % 2000000001U) - 1000000000;
  }
}

// The pen lights the same pixels as DrawLinePixels for lines of every length and kind, on the
// screen, across its edges and off it, and writes nothing else.
TEST(LinePenTest, DrawsExactlyWhatDrawLinePixelsDraws) {
  std::mt19937 random(6403);
  for (int i = 0; i < 20000; ++i) {
    const std::int32_t x1 = RandomEnd(random, kScreenWidthPx);
    const std::int32_t y1 = RandomEnd(random, kScreenHeightPx);
    // Mostly short lines, of up to 40 pixels either way, some longer.
    const int reach = random() % 8 == 0 ? 700 : 40;
    const std::int32_t x2 =
        random() % 16 == 0 ? RandomEnd(random, kScreenWidthPx)
                           : x1 + static_cast<std::int32_t>(random() % (2 * reach + 1)) - reach;
    const std::int32_t y2 =
        random() % 16 == 0 ? RandomEnd(random, kScreenHeightPx)
                           : y1 + static_cast<std::int32_t>(random() % (2 * reach + 1)) - reach;
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    Page by_pen{};
    Page expected{};
    LinePen(by_pen, kInk).Draw(x1, y1, x2, y2);
    DrawLinePixels(expected, x1, y1, x2, y2, kInk);
    ASSERT_EQ(by_pen, expected);
  }
}

}  // namespace
}  // namespace wire
