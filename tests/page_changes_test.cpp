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

// With bands of 8 rows, columns looked at eight at a time (one 64-bit word of a row), and a
// rectangle costing 128 pixels of its own.
TEST(PageChangesTest, RectanglesHoldTheChangesOfABandAndJoinWhenThatIsCheaper) {
  static_assert(kChangeBandRows == 8 && kChangeRectCostPx == 128, "the cases are worked for these");
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;
    std::vector<PixelRect> expected;
  };
  auto row = [](int x0, int x1, int y) {
    std::vector<std::pair<int, int>> pixels;
    for (int x = x0; x <= x1; ++x) pixels.emplace_back(x, y);
    return pixels;
  };
  auto joined = [](std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel: itself", {{9, 17}}, {{9, 17, 1, 1}}},
      {"two pixels of one word: one", {{1, 0}, {5, 0}}, {{1, 0, 5, 1}}},
      {"a word's columns share their rows", {{0, 0}, {7, 7}}, {{0, 0, 8, 8}}},
      // 96 x 1 = 96 pixels against 1 + 1 + 128 apart.
      {"two pixels near in a row: one", {{0, 0}, {95, 0}}, {{0, 0, 96, 1}}},
      // 301 x 1 against 130.
      {"two pixels far apart: two", {{0, 0}, {300, 0}}, {{0, 0, 1, 1}, {300, 0, 1, 1}}},
      {"a column down the band", {{3, 0}, {3, 3}, {3, 7}}, {{3, 0, 1, 8}}},
      // At the word of columns 200-207: 208 x 8 against 200 + 8 + 128.
      {"a shallow step across the band: two, not the box around them",
       joined(row(0, 199, 0), row(200, 399, 7)),
       {{0, 0, 200, 1}, {200, 7, 200, 1}}},
      {"bands are separate", {{0, 7}, {0, 8}}, {{0, 7, 1, 1}, {0, 8, 1, 1}}},
      {"the corner: the last band is cut at the edge", {{639, 349}}, {{639, 349, 1, 1}}},
  };
  for (const Case& c : cases) {
    Page before{};
    Page after{};
    for (const auto& [x, y] : c.changed) after[At(x, y)] = 15;
    EXPECT_EQ(Changes(before, after), c.expected) << c.what;
  }
}

// Random changes: every differing pixel is in exactly one rectangle, and every rectangle is
// tight: its first and last columns and its top and bottom rows each hold a differing pixel.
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
      auto column_changed = [&](int x) {
        bool changed = false;
        for (int y = r.y; y < r.y + r.h; ++y) changed |= before[At(x, y)] != after[At(x, y)];
        return changed;
      };
      auto row_changed = [&](int y) {
        bool changed = false;
        for (int x = r.x; x < r.x + r.w; ++x) changed |= before[At(x, y)] != after[At(x, y)];
        return changed;
      };
      EXPECT_TRUE(column_changed(r.x) && column_changed(r.x + r.w - 1) && row_changed(r.y) &&
                  row_changed(r.y + r.h - 1))
          << "a loose rectangle at " << r.x << ", " << r.y << ", " << r.w << " x " << r.h;
      EXPECT_EQ(r.y / kChangeBandRows, (r.y + r.h - 1) / kChangeBandRows) << "across bands";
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
