#include "platform/present/page_changes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace wire {
namespace {

std::size_t At(int x, int y) {
  return static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x);
}

std::vector<PixelRect> Changes(const Page& before, const Page& after) {
  std::vector<PixelRect> rects = {{1, 2, 3, 4}};  // left over from an earlier frame
  FindPageChanges(before, after, rects);
  return rects;
}

TEST(PageChangesTest, RectanglesAreRunsOfChangedTiles) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    std::vector<PixelRect> expected;
  };
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel: its tile", {{9, 17}}, {{8, 16, 8, 8}}},
      {"two tiles side by side: one run", {{7, 0}, {8, 7}}, {{0, 0, 16, 8}}},
      {"a gap of one tile: two runs", {{0, 0}, {16, 0}}, {{0, 0, 8, 8}, {16, 0, 8, 8}}},
      {"bands are separate", {{0, 7}, {0, 8}}, {{0, 0, 8, 8}, {0, 8, 8, 8}}},
      {"the corner: the last band is cut at the edge", {{639, 349}}, {{632, 344, 8, 6}}},
  };
  for (const Case& c : cases) {
    Page before{};
    Page after{};
    for (const auto& [x, y] : c.changed) after[At(x, y)] = 15;
    EXPECT_EQ(Changes(before, after), c.expected) << c.what;
  }
}

// Random lines of change: every differing pixel is in exactly one rectangle, and every
// rectangle holds one in each of its tiles.
TEST(PageChangesTest, CoverEveryChangedPixelOnce) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any_x(0, kScreenWidthPx - 1);
  std::uniform_int_distribution<int> any_y(0, kScreenHeightPx - 1);
  for (int round = 0; round < 20; ++round) {
    Page before{};
    Page after{};
    for (int dot = 0; dot < 200; ++dot) after[At(any_x(random), any_y(random))] = 3;
    std::vector<int> cover(after.size(), 0);
    for (const PixelRect& r : Changes(before, after)) {
      for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[At(x, y)];
      for (int tx = r.x; tx < r.x + r.w; tx += kChangeTilePx) {
        bool changed = false;
        for (int y = r.y; y < r.y + r.h; ++y)
          for (int x = tx; x < tx + kChangeTilePx; ++x)
            changed |= before[At(x, y)] != after[At(x, y)];
        EXPECT_TRUE(changed) << "an unchanged tile at " << tx << ", " << r.y;
      }
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
      ASSERT_LE(cover[i], 1) << i;
      if (before[i] != after[i]) {
        ASSERT_EQ(cover[i], 1) << "pixel " << i << " not covered";
      }
    }
  }
}

}  // namespace
}  // namespace wire
