/*
 * Draws lines whose ends may lie anywhere in the 32-bit range and checks the pixels they leave on
 * the page. Random lines are drawn in both directions between guard bands and measured against the
 * ideal line in exact arithmetic. A second random test builds its lines through a known inner
 * pixel, so that a line wrongly dropped by clipping is noticed, and the last compares one row and
 * one column pixel by pixel.
 */
#include "platform/clipped_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <random>

#include "page_pixels.h"

namespace wire {
namespace {

using test::PixelOf;
using test::PixelSet;
using test::PixelsNotIn;

// Not 0, the colour of an empty page, so PixelsNotIn(page, 0) gives the pixels that were drawn;
// the guard value differs from both.
constexpr std::uint8_t kInk = 15;
constexpr std::uint8_t kGuard = 0xA5;

// A page with guard bands on both sides, to catch any write that leaves it.
struct GuardedPage {
  // Members lie in memory in the order declared, so the bands enclose the page only while it
  // stands between them.
  std::array<std::uint8_t, 4096> before;
  Page page{};
  std::array<std::uint8_t, 4096> after;

  GuardedPage() {
    before.fill(kGuard);
    after.fill(kGuard);
  }
  bool GuardsIntact() const {
    auto intact = [](std::uint8_t b) { return b == kGuard; };
    return std::all_of(before.begin(), before.end(), intact) &&
           std::all_of(after.begin(), after.end(), intact);
  }
};

bool OnScreen(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kScreenWidthPx && y >= 0 && y < kScreenHeightPx;
}

// How far a lit pixel is from the ideal line, measured across its longer axis, in pixels
// (exact: 128-bit cross products).
double DistanceAcross(int px, int py, std::int64_t x1, std::int64_t y1, std::int64_t x2,
                      std::int64_t y2) {
  // A difference can reach 2^32 - 1 and a product of two nearly 2^64, too much for 64 signed bits.
  // For the line (0,0)-(10,5) and pixel (4,3), cross is 10 * 3 - 5 * 4 = 10 and major is 10: the
  // pixel is 1 away from the ideal y of 2.
  const __int128 dx = x2 - x1;
  const __int128 dy = y2 - y1;
  const __int128 cross = dx * (py - y1) - dy * (px - x1);
  const __int128 major = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  // Both ends are the same point, so there is no longer axis to divide by.
  if (major == 0) return 0;
  return static_cast<double>(cross < 0 ? -cross : cross) / static_cast<double>(major);
}

// Ends anywhere from near the screen to the far ends of the 32-bit range.
std::int32_t RandomCoordinate(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      // From -380 to 1019, so that many ends fall on the page or just off it.
      return static_cast<std::int32_t>(random() % 1400) - 380;
    case 1:
      return static_cast<std::int32_t>(random() % 200001) - 100000;
    case 2:
      return static_cast<std::int32_t>(random());
    default:
      return random() % 2 ? INT32_MIN + static_cast<std::int32_t>(random() % 3)
                          : INT32_MAX - static_cast<std::int32_t>(random() % 3);
  }
}

TEST(ClippedLineTest, RandomLinesStayOnThePageLightTheirVisibleEndsAndAreSymmetric) {
  std::mt19937 random(350640);
  for (int i = 0; i < 3000; ++i) {
    const std::int32_t x1 = RandomCoordinate(random);
    const std::int32_t y1 = RandomCoordinate(random);
    const std::int32_t x2 = RandomCoordinate(random);
    const std::int32_t y2 = RandomCoordinate(random);
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    GuardedPage forward;
    GuardedPage backward;
    DrawClippedLine(forward.page, x1, y1, x2, y2, kInk);
    // The same line with its ends swapped must light the same pixels, whichever end is clipped
    // first.
    DrawClippedLine(backward.page, x2, y2, x1, y1, kInk);
    ASSERT_TRUE(forward.GuardsIntact());
    ASSERT_TRUE(backward.GuardsIntact());
    ASSERT_EQ(forward.page, backward.page);
    if (OnScreen(x1, y1)) {
      ASSERT_EQ(PixelOf(forward.page, x1, y1), kInk);
    }
    if (OnScreen(x2, y2)) {
      ASSERT_EQ(PixelOf(forward.page, x2, y2), kInk);
    }
    // Nothing strays from the line: each clip step may shift an end by under a pixel.
    for (const auto& [x, y] : PixelsNotIn(forward.page, 0)) {
      ASSERT_LE(DistanceAcross(x, y, x1, y1, x2, y2), 3.0) << "pixel " << x << "," << y;
    }
  }
}

TEST(ClippedLineTest, LongLinesThroughTheScreenAreNeverDropped) {
  std::mt19937 random(1987);
  // The margin of 4 keeps every pixel within 3 of the chosen one on the page, where the search
  // below can find it.
  std::uniform_int_distribution<int> any_x(4, kScreenWidthPx - 5);
  std::uniform_int_distribution<int> any_y(4, kScreenHeightPx - 5);
  std::uniform_int_distribution<int> direction(-1000, 1000);
  for (int i = 0; i < 2000; ++i) {
    // A line through an inner pixel, reaching as far as 32 bits allow either way.
    const int cx = any_x(random);
    const int cy = any_y(random);
    const int ux = direction(random);
    const int uy = direction(random);
    // Without a direction there is no line, and the division below would be by zero.
    if (ux == 0 && uy == 0) continue;
    // The 1000 held back leaves room for adding cx or cy. With ux = 1000 and uy = 0, reach is
    // 2147482, and 635 + 2147482 * 1000 = 2147482635 still fits in 32 bits.
    const std::int64_t reach = (INT32_MAX - 1000) / std::max(std::abs(ux), std::abs(uy));
    const std::int64_t ahead = 1 + static_cast<std::int64_t>(random() % reach);
    const std::int64_t behind = 1 + static_cast<std::int64_t>(random() % reach);
    const auto x1 = static_cast<std::int32_t>(cx - behind * ux);
    const auto y1 = static_cast<std::int32_t>(cy - behind * uy);
    const auto x2 = static_cast<std::int32_t>(cx + ahead * ux);
    const auto y2 = static_cast<std::int32_t>(cy + ahead * uy);
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    Page page{};
    DrawClippedLine(page, x1, y1, x2, y2, kInk);
    const PixelSet lit = PixelsNotIn(page, 0);
    const bool passes_near = std::any_of(lit.begin(), lit.end(), [&](const test::Pixel& p) {
      return std::abs(p.first - cx) <= 3 && std::abs(p.second - cy) <= 3;
    });
    // The count tells a dropped line, with 0 pixels, from one drawn in the wrong place.
    ASSERT_TRUE(passes_near) << lit.size() << " pixels lit";
  }
}

TEST(ClippedLineTest, HorizontalAndVerticalLinesAreCutAtTheEdges) {
  Page page{};
  DrawClippedLine(page, -5000, 10, 5000, 10, kInk);
  DrawClippedLine(page, 20, INT32_MIN, 20, INT32_MAX, kInk);
  PixelSet expected;
  for (int x = 0; x < kScreenWidthPx; ++x) expected.insert({x, 10});
  for (int y = 0; y < kScreenHeightPx; ++y) expected.insert({20, y});
  // Equal sets mean no gaps and no strays: 640 + 350 pixels less the shared (20, 10) make 989.
  EXPECT_EQ(PixelsNotIn(page, 0), expected);
}

}  // namespace
}  // namespace wire
