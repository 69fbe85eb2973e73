#include "platform/screen_layout.h"

#include <gtest/gtest.h>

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
        LayoutCase{1, 1, {0, 0, 1, 1}, 640, 350}, LayoutCase{0, -5, {0, 0, 1, 1}, 640, 350}));

TEST(InitialWindowScaleTest, TakesTheLargestWholeMultipleThatFits) {
  struct Case {
    int usable_w, usable_h, scale;
  };
  for (const Case& c :
       {Case{640, 480, 1}, Case{1024, 768, 1}, Case{1280, 960, 2}, Case{1920, 1050, 2},
        Case{2560, 1400, 2}, Case{3840, 2110, 4}, Case{800, 400, 1}, Case{0, 0, 1}}) {
    EXPECT_EQ(InitialWindowScale(c.usable_w, c.usable_h), c.scale)
        << c.usable_w << " x " << c.usable_h;
  }
}

}  // namespace
}  // namespace wire
