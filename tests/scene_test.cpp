#include "demo/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "demo/frame_step.h"
#include "page_pixels.h"
#include "platform/machine/graphics.h"
#include "platform/machine/line_pixels.h"
#include "test_support.h"

namespace wire {
namespace {

std::string PointRecord(int number, const char* x, const char* y, const char* z) {
  char text[64];
  std::snprintf(text, sizeof text, "Point     %3d   %7s   %7s   %7s\r\n", number, x, y, z);
  return text;
}

using test::LineRecord;

// How the demo places and colours each model, as its description gives it, and a line of
// the model drawn from its origin to `end`.
struct Placement {
  const char* name;
  double centre_x, centre_y;  // Left + Width / 2, Top + Height / 2
  double step, scale;
  std::uint8_t color;
  double end_x, end_y;             // model coordinates; z is 0
  std::pair<int, int> worked_end;  // its screen position, by hand to three places
};

constexpr Placement kPlacements[] = {
    {"ThreeD", 320, 175, 0.05, 1.0, 7, -100, 0, {220, 178}},  // (220.157, 177.521)
    {"Crystal", 320, 175, 0.1, 1.0, 3, 100, 0, {419, 170}},   // (419.374, 169.978)
    {"AirPlane", 75, 60, 0.1, 0.5, 0, 0, 100, {78, 110}},     // (77.519, 109.936)
    {"StarWars", 595, 60, 0.1, 0.5, 0, 0, 100, {598, 110}},   // (597.519, 109.936)
};

// Where a model point lands in the first frame, worked out on its own: the first Turn sets
// the angles to Step sin(0.01), Step cos(0.01) and half their sum; then x, y, z are turned
// about the x, y and z axes in that order, scaled and put about the box centre.
std::pair<int, int> FirstFramePosition(const Placement& p, double x, double y) {
  const double ax = p.step * std::sin(0.01);
  const double ay = p.step * std::cos(0.01);
  const double az = (ax + ay) / 2;
  const double y1 = y * std::cos(ax);
  const double z1 = -y * std::sin(ax);
  const double x2 = x * std::cos(ay) + z1 * std::sin(ay);
  const double x3 = x2 * std::cos(az) + y1 * std::sin(az);
  const double y3 = y1 * std::cos(az) - x2 * std::sin(az);
  return {static_cast<int>(std::lround(p.centre_x + x3 * p.scale)),
          static_cast<int>(std::lround(p.centre_y + y3 * p.scale))};
}

// Each model file holds one line from the origin; the first frame of the scene must show the
// four lines where the demo's settings put them, in its colours, later models over earlier
// ones, on the dark grey background.
TEST(SceneTest, FirstFramePlacesEachModelByItsBoxScaleStepAndColour) {
  const test::TempDir dir;
  for (const Placement& p : kPlacements) {
    const std::string end_x = std::to_string(static_cast<int>(p.end_x));
    const std::string end_y = std::to_string(static_cast<int>(p.end_y));
    dir.Write(std::string(p.name) + ".SB", PointRecord(1, "0", "0", "0") +
                                               PointRecord(2, end_x.c_str(), end_y.c_str(), "0") +
                                               LineRecord(1, 2));
  }
  Graphics graphics;
  StartGraphics(graphics);
  Scene scene(dir.path());
  FrameStep step(graphics, scene.Models());
  const Page& drawn = step.DrawNextFrame();

  Page expected;
  expected.fill(8);
  for (const Placement& p : kPlacements) {
    const auto [x, y] = FirstFramePosition(p, p.end_x, p.end_y);
    DrawLinePixels(expected, static_cast<int>(p.centre_x), static_cast<int>(p.centre_y), x, y,
                   p.color);
  }
  EXPECT_EQ(test::PixelsNotIn(drawn, 8), test::PixelsNotIn(expected, 8));
  for (const Placement& p : kPlacements) {
    EXPECT_EQ(FirstFramePosition(p, p.end_x, p.end_y), p.worked_end) << p.name;
    const auto [x, y] = p.worked_end;
    EXPECT_EQ(test::PixelOf(drawn, x, y), p.color) << p.name << " at " << x << ", " << y;
  }
  EXPECT_EQ(test::PixelOf(drawn, 320, 175), 3) << "Crystal is drawn over ThreeD";
}

}  // namespace
}  // namespace wire
