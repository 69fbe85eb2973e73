#include "platform/web/web_canvas.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace wire
