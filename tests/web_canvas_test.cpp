#include "platform/web/web_canvas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "platform/machine/palette.h"

namespace wire {
namespace {

struct PlaceCase {
  int box_w;
  int box_h;
  PixelRect picture;  // the largest centred 4:3 box, worked out by hand
  bool nearest;       // each page pixel at least two device pixels across
};

const PlaceCase kPlaceCases[] = {
    {640, 480, {0, 0, 640, 480}, false},   {1279, 960, {0, 0, 1279, 959}, false},
    {1280, 960, {0, 0, 1280, 960}, true},  {1920, 1080, {240, 0, 1440, 1080}, true},
    {390, 700, {0, 204, 390, 292}, false},
};

TEST(PlaceCanvas, PictureIsTheLargestCentred4To3BoxAndSharpFromTwiceThePage) {
  for (const PlaceCase& c : kPlaceCases) {
    const CanvasPlacement placed = PlaceCanvas(c.box_w, c.box_h);
    EXPECT_EQ(placed.picture, c.picture) << c.box_w << " x " << c.box_h;
    EXPECT_EQ(placed.nearest, c.nearest) << c.box_w << " x " << c.box_h;
  }
}

TEST(WebCanvas, ShowsThePageInTheStandardPaletteAsRgba) {
  WebCanvas canvas;
  EXPECT_EQ(canvas.Pixels()[0], 0xFF000000u);
  Page page = {};
  page[0] = 15;   // white
  page[641] = 1;  // blue, memory order R G B A: 00 00 AA FF
  canvas.Show(page);
  EXPECT_EQ(canvas.Pixels()[0], 0xFFFFFFFFu);
  EXPECT_EQ(canvas.Pixels()[641], 0xFFAA0000u);
  EXPECT_EQ(canvas.Pixels()[1], 0xFF000000u);
}

std::size_t At(int x, int y) {
  return static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x);
}

// The colour of index `i` as the canvas takes it, R G B A in memory, from the palette itself.
std::uint32_t Rgba(std::uint8_t i) {
  const Rgb& c = kStandardPalette[i & 0x0F];
  return 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
}

// Whatever changes from one page to the next, the pixels are the plain conversion of the page,
// and a canvas that is handed only the changes' rectangles holds them too.
TEST(WebCanvas, ACanvasGivenOnlyTheChangesHoldsEveryPage) {
  WebCanvas canvas;
  std::vector<std::uint32_t> shown(std::tuple_size_v<Page>, Rgba(0));
  Page page = {};
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    // Mostly the same as before, as frames are: a few pixels change, some indexes carry bits
    // above the four a colour has; some rounds change nothing.
    for (int n = 0; n < round % 9; ++n) {
      page[random() % page.size()] = static_cast<std::uint8_t>(random() % 40);
    }
    canvas.Show(page);
    for (const PixelRect& r : canvas.Changes()) {
      ASSERT_TRUE(r.x >= 0 && r.w > 0 && r.x + r.w <= kScreenWidthPx) << round;
      ASSERT_TRUE(r.y >= 0 && r.h > 0 && r.y + r.h <= kScreenHeightPx) << round;
      for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) shown[At(x, y)] = canvas.Pixels()[At(x, y)];
      }
    }
    for (std::size_t i = 0; i < page.size(); ++i) {
      ASSERT_EQ(canvas.Pixels()[i], Rgba(page[i])) << round << " at " << i;
      ASSERT_EQ(shown[i], Rgba(page[i])) << round << " at " << i;
    }
  }
}

}  // namespace
}  // namespace wire
