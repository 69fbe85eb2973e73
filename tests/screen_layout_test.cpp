#include "platform/present/screen_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace wire {
namespace {

struct LayoutCase {
  int output_w, output_h;
  PixelRect picture;
  int prescale_w, prescale_h;
};

class ScreenLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayoutTest, FitsTheLargestCentredFourByThreeBox) {
  const LayoutCase& c = GetParam();
  const ScreenLayout layout = LayoutFor(c.output_w, c.output_h);
  EXPECT_EQ(layout.picture.x, c.picture.x);
  EXPECT_EQ(layout.picture.y, c.picture.y);
  EXPECT_EQ(layout.picture.w, c.picture.w);
  EXPECT_EQ(layout.picture.h, c.picture.h);
  EXPECT_EQ(layout.prescale_w, c.prescale_w);
  EXPECT_EQ(layout.prescale_h, c.prescale_h);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ScreenLayoutTest,
    testing::Values(
        // The start sizes: exact whole multiples, only the lines are stretched.
        LayoutCase{640, 480, {0, 0, 640, 480}, 640, 700},
        LayoutCase{1280, 960, {0, 0, 1280, 960}, 1280, 1050},
        // Wide: black bars left and right.
        LayoutCase{1920, 1080, {240, 0, 1440, 1080}, 1920, 1400},
        // Tall: black bars above and below; odd leftovers round down.
        LayoutCase{800, 1001, {0, 200, 800, 600}, 1280, 700},
        // Smaller than the picture: still scaled by at least 1 first.
        LayoutCase{320, 240, {0, 0, 320, 240}, 640, 350},
        // Degenerate outputs still give a drawable box.
        LayoutCase{1, 1, {0, 0, 1, 1}, 640, 350}, LayoutCase{0, -5, {0, 0, 1, 1}, 640, 350}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
      const auto size = [](int px) {
        return (px < 0 ? "Minus" : "") + std::to_string(std::abs(px));
      };
      return size(info.param.output_w) + "x" + size(info.param.output_h);
    });

TEST(InitialWindowSizeTest, TakesTheLargestWholeMultipleThatFitsElseTheLargestFourByThree) {
  struct Case {
    int usable_w, usable_h, w, h;
  };
  for (const Case& c :
       {Case{640, 480, 640, 480}, Case{1024, 768, 640, 480}, Case{1280, 960, 1280, 960},
        Case{1920, 1050, 1280, 960}, Case{2560, 1400, 1280, 960}, Case{3840, 2110, 2560, 1920},
        // No whole multiple fits: 4:3 within the desktop, 200 * 4 / 3 = 266.67 rounded down.
        Case{320, 200, 266, 200}, Case{800, 400, 533, 400}, Case{639, 480, 639, 479},
        Case{600, 1000, 600, 450},
        // No usable size reported: one whole multiple.
        Case{0, 0, 640, 480}}) {
    const PixelSize size = InitialWindowSize(c.usable_w, c.usable_h);
    EXPECT_EQ(size.w, c.w) << c.usable_w << " x " << c.usable_h;
    EXPECT_EQ(size.h, c.h) << c.usable_w << " x " << c.usable_h;
  }
}

struct LookCase {
  const char* what;
  Look look;
  int output_w, output_h;
  PixelRect picture;
};

// Neither hard nor square pixels are smoothed: the page goes to the picture in one nearest step.
TEST(ScreenLayoutTest, HardAndSquarePixelsFitTheirBoxesWithoutSmoothing) {
  const LookCase cases[] = {
      {"hard pixels: the 4:3 box", Look::kHardPixels, 1920, 1080, {240, 0, 1440, 1080}},
      // 1600 / 640 = 2, 1200 / 350 = 3: twice the page.
      {"square pixels, twice", Look::kSquarePixels, 1600, 1200, {160, 250, 1280, 700}},
      // 1920 / 640 = 3, 1080 / 350 = 3: three times, 1920 x 1050.
      {"square pixels, three times", Look::kSquarePixels, 1920, 1080, {0, 15, 1920, 1050}},
      {"square pixels at 640 x 480: the page itself",
       Look::kSquarePixels,
       640,
       480,
       {0, 65, 640, 350}},
      // No whole multiple fits: the page's shape, 320 x 175 (320 * 350 / 640).
      {"square pixels, smaller than the page", Look::kSquarePixels, 320, 200, {0, 12, 320, 175}},
  };
  for (const LookCase& c : cases) {
    const ScreenLayout layout = LayoutFor(c.output_w, c.output_h, c.look);
    EXPECT_EQ(layout.picture, c.picture) << c.what;
    EXPECT_FALSE(layout.smooth) << c.what;
    EXPECT_EQ(layout.prescale_w, 640) << c.what;
    EXPECT_EQ(layout.prescale_h, 350) << c.what;
  }
  EXPECT_TRUE(LayoutFor(640, 480, Look::kSmooth).smooth);
}

TEST(ScreenLayoutTest, ScrollLockCyclesTheThreeLooks) {
  EXPECT_EQ(NextLook(Look::kSmooth), Look::kHardPixels);
  EXPECT_EQ(NextLook(Look::kHardPixels), Look::kSquarePixels);
  EXPECT_EQ(NextLook(Look::kSquarePixels), Look::kSmooth);
}

}  // namespace
}  // namespace wire
