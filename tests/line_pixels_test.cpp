#include "platform/machine/line_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "page_pixels.h"

namespace wire {
namespace {

using test::ForEachIdealPixel;
using test::PixelOf;
using test::PixelSet;
using test::PixelsNotIn;

// Whether every pixel the line should light is lit (in colour 15) on `page`; clears them, so
// that whatever is left afterwards is a stray.
bool TakeIdealPixels(Page& page, int x1, int y1, int x2, int y2) {
  bool all_lit = true;
  ForEachIdealPixel(x1, y1, x2, y2, [&](int x, int y) {
    std::uint8_t& pixel = page[static_cast<std::size_t>(y) * kScreenWidthPx + x];
    all_lit = all_lit && pixel == 15;
    pixel = 0;
  });
  return all_lit;
}

PixelSet IdealPixels(int x1, int y1, int x2, int y2) {
  PixelSet pixels;
  ForEachIdealPixel(x1, y1, x2, y2, [&pixels](int x, int y) { pixels.insert({x, y}); });
  return pixels;
}

PixelSet Drawn(int x1, int y1, int x2, int y2) {
  Page page{};
  DrawLinePixelsUnchecked(page, x1, y1, x2, y2, 15);
  return PixelsNotIn(page, 0);
}

// Small lines drawn as pictures, '#' lit, starting at (0, 0).
struct PictureCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<std::string> rows;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
  *os << c.name;
}

class LinePictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(LinePictureTest, LightsThePixelsShownInBothDirections) {
  const PictureCase& c = GetParam();
  PixelSet expected;
  for (int y = 0; y < static_cast<int>(c.rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(c.rows[y].size()); ++x) {
      if (c.rows[y][x] == '#') expected.insert({x, y});
    }
  }
  EXPECT_EQ(Drawn(c.x1, c.y1, c.x2, c.y2), expected);
  EXPECT_EQ(Drawn(c.x2, c.y2, c.x1, c.y1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, LinePictureTest,
    ::testing::Values(
        PictureCase{"OnePixel", 0, 0, 0, 0, {"#"}},
        PictureCase{"Horizontal", 0, 0, 4, 0, {"#####"}},
        PictureCase{"Vertical", 0, 0, 0, 2, {"#", "#", "#"}},
        PictureCase{"Diagonal", 0, 0, 3, 3, {"#", ".#", "..#", "...#"}},
        PictureCase{"AntiDiagonal", 0, 2, 2, 0, {"..#", ".#", "#"}},
        // Offset 2 is exactly half way: it goes to the lower row.
        PictureCase{"ShallowWithATie", 0, 0, 4, 1, {"##", "..###"}},
        PictureCase{"ShallowRising", 0, 1, 5, 0, {"...###", "###"}},
        // Long rows, and a tie where they meet.
        PictureCase{
            "ShallowRunsWithATie", 0, 0, 24, 1, {"############", "............#############"}},
        PictureCase{"SteepWithATie", 0, 0, 1, 4, {"#", "#", ".#", ".#", ".#"}},
        PictureCase{"Steep", 1, 0, 0, 5, {".#", ".#", ".#", "#", "#", "#"}}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

TEST(UncheckedLinePixelsTest, RandomLinesLightExactlyTheIdealPixelsWhicheverEndIsFirst) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> any_x(0, kScreenWidthPx - 1);
  std::uniform_int_distribution<int> any_y(0, kScreenHeightPx - 1);
  std::uniform_int_distribution<int> near(-12, 12);
  for (int i = 0; i < 2000; ++i) {
    const int x1 = any_x(random);
    const int y1 = any_y(random);
    // Alternate long lines with short ones, which have the most ties and short runs.
    int x2 = i % 2 ? any_x(random) : std::clamp(x1 + near(random), 0, kScreenWidthPx - 1);
    int y2 = i % 2 ? any_y(random) : std::clamp(y1 + near(random), 0, kScreenHeightPx - 1);
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    const PixelSet expected = IdealPixels(x1, y1, x2, y2);
    ASSERT_EQ(Drawn(x1, y1, x2, y2), expected);
    ASSERT_EQ(Drawn(x2, y2, x1, y1), expected);
  }
}

// Every line of up to 40 pixels either way, each drawn from either end through the checked entry
// that DrawLine uses, lights its ideal pixels, and a scan after each batch finds nothing else
// left behind. Most lines of a model are this short, and the lengths cross the one at which
// drawing switches to its long-line steps.
TEST(LinePixelsTest, EveryShortLineLightsExactlyItsIdealPixelsFromEitherEnd) {
  constexpr int kX = 320;
  constexpr int kY = 175;
  constexpr int kReach = 40;
  Page page{};
  for (int dy = -kReach; dy <= kReach; ++dy) {
    for (int dx = -kReach; dx <= kReach; ++dx) {
      for (const bool from_far_end : {false, true}) {
        if (from_far_end) {
          DrawLinePixels(page, kX + dx, kY + dy, kX, kY, 15);
        } else {
          DrawLinePixels(page, kX, kY, kX + dx, kY + dy, 15);
        }
        ASSERT_TRUE(TakeIdealPixels(page, kX, kY, kX + dx, kY + dy))
            << "the line by " << dx << "," << dy << " misses a pixel";
      }
    }
    ASSERT_TRUE(std::all_of(page.begin(), page.end(), [](std::uint8_t p) { return p == 0; }))
        << "stray pixels from the lines with dy = " << dy;
  }
}

// Every slope the screen allows, from the top left corner: each line lights its ideal pixels,
// and a scan after each batch finds nothing else left behind.
TEST(UncheckedLinePixelsTest, EverySlopeFromACornerLightsExactlyItsIdealPixels) {
  Page page{};
  for (int dx = 0; dx < kScreenWidthPx; ++dx) {
    for (int dy = 0; dy < kScreenHeightPx; ++dy) {
      DrawLinePixelsUnchecked(page, 0, 0, dx, dy, 15);
      ASSERT_TRUE(TakeIdealPixels(page, 0, 0, dx, dy))
          << "the line to " << dx << "," << dy << " misses a pixel";
    }
    ASSERT_TRUE(std::all_of(page.begin(), page.end(), [](std::uint8_t p) { return p == 0; }))
        << "stray pixels from the lines to x = " << dx;
  }
}

TEST(UncheckedLinePixelsTest, LinesAlongTheScreenEdgesStayOnThePage) {
  const int right = kScreenWidthPx - 1;
  const int bottom = kScreenHeightPx - 1;
  const int lines[][4] = {{0, 0, right, 0},      {0, bottom, right, bottom},
                          {0, 0, 0, bottom},     {right, 0, right, bottom},
                          {0, 0, right, bottom}, {right, 0, 0, bottom},
                          {0, bottom, right, 0}, {right, bottom, 0, 0}};
  for (const auto& l : lines) {
    EXPECT_EQ(Drawn(l[0], l[1], l[2], l[3]), IdealPixels(l[0], l[1], l[2], l[3]));
  }
}

// The checked entry: lines with ends anywhere in 32 bits.
constexpr std::uint8_t kInk = 15;
constexpr std::uint8_t kGuard = 0xA5;

// A page with guard bands on both sides, to catch any write that leaves it.
struct GuardedPage {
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
  const __int128 dx = x2 - x1;
  const __int128 dy = y2 - y1;
  const __int128 cross = dx * (py - y1) - dy * (px - x1);
  const __int128 major = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  if (major == 0) return 0;
  return static_cast<double>(cross < 0 ? -cross : cross) / static_cast<double>(major);
}

// Ends anywhere from near the screen to the far ends of the 32-bit range.
std::int32_t RandomCoordinate(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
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

TEST(LinePixelsTest, RandomLinesStayOnThePageLightTheirVisibleEndsAndAreSymmetric) {
  std::mt19937 random(350640);
  for (int i = 0; i < 3000; ++i) {
    const std::int32_t x1 = RandomCoordinate(random);
    const std::int32_t y1 = RandomCoordinate(random);
    const std::int32_t x2 = RandomCoordinate(random);
    const std::int32_t y2 = RandomCoordinate(random);
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    GuardedPage forward;
    GuardedPage backward;
    DrawLinePixels(forward.page, x1, y1, x2, y2, kInk);
    DrawLinePixels(backward.page, x2, y2, x1, y1, kInk);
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

TEST(LinePixelsTest, LongLinesThroughTheScreenAreNeverDropped) {
  std::mt19937 random(1987);
  std::uniform_int_distribution<int> any_x(4, kScreenWidthPx - 5);
  std::uniform_int_distribution<int> any_y(4, kScreenHeightPx - 5);
  std::uniform_int_distribution<int> direction(-1000, 1000);
  for (int i = 0; i < 2000; ++i) {
    // A line through an inner pixel, reaching as far as 32 bits allow either way.
    const int cx = any_x(random);
    const int cy = any_y(random);
    const int ux = direction(random);
    const int uy = direction(random);
    if (ux == 0 && uy == 0) continue;
    const std::int64_t reach = (INT32_MAX - 1000) / std::max(std::abs(ux), std::abs(uy));
    const std::int64_t ahead = 1 + static_cast<std::int64_t>(random() % reach);
    const std::int64_t behind = 1 + static_cast<std::int64_t>(random() % reach);
    const auto x1 = static_cast<std::int32_t>(cx - behind * ux);
    const auto y1 = static_cast<std::int32_t>(cy - behind * uy);
    const auto x2 = static_cast<std::int32_t>(cx + ahead * ux);
    const auto y2 = static_cast<std::int32_t>(cy + ahead * uy);
    SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    Page page{};
    DrawLinePixels(page, x1, y1, x2, y2, kInk);
    const PixelSet lit = PixelsNotIn(page, 0);
    const bool passes_near = std::any_of(lit.begin(), lit.end(), [&](const test::Pixel& p) {
      return std::abs(p.first - cx) <= 3 && std::abs(p.second - cy) <= 3;
    });
    ASSERT_TRUE(passes_near) << lit.size() << " pixels lit";
  }
}

TEST(LinePixelsTest, HorizontalAndVerticalLinesAreCutAtTheEdges) {
  Page page{};
  DrawLinePixels(page, -5000, 10, 5000, 10, kInk);
  DrawLinePixels(page, 20, INT32_MIN, 20, INT32_MAX, kInk);
  PixelSet expected;
  for (int x = 0; x < kScreenWidthPx; ++x) expected.insert({x, 10});
  for (int y = 0; y < kScreenHeightPx; ++y) expected.insert({20, y});
  EXPECT_EQ(PixelsNotIn(page, 0), expected);
}

}  // namespace
}  // namespace wire
