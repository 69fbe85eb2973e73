/*
 * Draws through Graphics and reads the results back from its pages, mostly as the set of pixels
 * that differ from a background colour, so a stray pixel fails a test just as a missing one does.
 * Most tests start from a fixture whose graphics is already initialized. The later ones supply
 * their own video device, to count how it is opened and closed or to make the start fail. Calls
 * made without initialized graphics end the process, so those run in a child.
 */
#include "platform/machine/graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "page_pixels.h"
#include "platform/machine/video_device.h"
#include "test_support.h"

namespace wire {
namespace {

using test::PixelOf;
using test::PixelSet;
using test::PixelsNotIn;

class GraphicsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on initialized
  // graphics.
  void SetUp() override { ASSERT_EQ(graphics_.InitGraph(kVgaDriver, kVgaMedMode, ""), kGraphOk); }
  // Built without a device: pages can be drawn on and read with no display behind them.
  Graphics graphics_;
};

TEST_F(GraphicsTest, InitGraphSetsTheDefaults) {
  EXPECT_TRUE(graphics_.Initialized());
  EXPECT_EQ(graphics_.ShownPage(), 0);
  EXPECT_EQ(graphics_.DrawPage(), 0);
  EXPECT_EQ(graphics_.DrawColor(), 15);
  EXPECT_EQ(graphics_.FillColor(), 15);
  EXPECT_EQ(graphics_.FillPattern(), kSolidFill);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty());
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(1), 0).empty());
}

TEST_F(GraphicsTest, InitGraphClearsWhatAnEarlierSessionDrew) {
  graphics_.SetFill(kSolidFill, 4);
  graphics_.FillBar(0, 0, 639, 349);
  graphics_.SetDrawColor(2);
  // Starts again without a CloseGraphics in between; the second start alone must clear the page
  // and restore the colours.
  ASSERT_EQ(graphics_.InitGraph(kVgaDriver, kVgaMedMode, ""), kGraphOk);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty());
  EXPECT_EQ(graphics_.DrawColor(), 15);
  EXPECT_EQ(graphics_.FillColor(), 15);
}

TEST(GraphicsStartTest, OnlyTheVgaDriverAndItsTwoPageModeStart) {
  Graphics graphics;
  // Each of the two calls has just one wrong argument, so each result code can be put down to it.
  EXPECT_EQ(graphics.InitGraph(kVgaDriver + 1, kVgaMedMode, ""), kGraphNotDetected);
  EXPECT_EQ(graphics.InitGraph(kVgaDriver, kVgaMedMode + 1, ""), kGraphInvalidMode);
  EXPECT_FALSE(graphics.Initialized());
}

TEST_F(GraphicsTest, FillAndDrawColourAreSeparate) {
  graphics_.SetDrawColor(3);
  graphics_.SetFill(kSolidFill, 8);
  EXPECT_EQ(graphics_.DrawColor(), 3) << "SetFill must not change the line colour";
  graphics_.SetDrawColor(5);
  EXPECT_EQ(graphics_.FillColor(), 8) << "SetDrawColor must not change the fill colour";

  graphics_.FillBar(0, 0, 639, 349);
  graphics_.DrawLine(0, 10, 639, 10);
  graphics_.PlotPixel(5, 20, 12);
  const Page& page = graphics_.PageAt(0);
  EXPECT_EQ(PixelOf(page, 100, 100), 8);
  EXPECT_EQ(PixelOf(page, 100, 10), 5);
  EXPECT_EQ(PixelOf(page, 5, 20), 12);
  EXPECT_EQ(graphics_.DrawColor(), 5) << "PlotPixel neither uses nor changes the line colour";
}

TEST_F(GraphicsTest, FillBarFillsBothCornersAndNothingElse) {
  struct Case {
    // The first four are passed to FillBar, the other four are the rectangle expected after
    // ordering and clipping, both corners included. {600, 300, 9999, 9999} must fill x 600..639
    // and y 300..349, which is 40 x 50 = 2000 pixels.
    int x1, y1, x2, y2;
    int expect_x1, expect_y1, expect_x2, expect_y2;
  };
  const Case cases[] = {
      {10, 20, 30, 40, 10, 20, 30, 40},
      {30, 40, 10, 20, 10, 20, 30, 40},            // corners given the other way round
      {7, 7, 7, 7, 7, 7, 7, 7},                    // one pixel
      {-50, -50, 5, 3, 0, 0, 5, 3},                // reaches past the top left
      {600, 300, 9999, 9999, 600, 300, 639, 349},  // past the bottom right
      {0, 0, 639, 349, 0, 0, 639, 349},            // the whole page, as the demo clears it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    // The cases share one Graphics object, so the page has to be cleared each time or the bars of
    // earlier cases would be counted too.
    ASSERT_EQ(graphics_.InitGraph(kVgaDriver, kVgaMedMode, ""), kGraphOk);
    graphics_.SetFill(kSolidFill, 8);
    graphics_.FillBar(c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (int y = c.expect_y1; y <= c.expect_y2; ++y) {
      for (int x = c.expect_x1; x <= c.expect_x2; ++x) expected.insert({x, y});
    }
    EXPECT_EQ(PixelsNotIn(graphics_.PageAt(0), 0), expected);
  }
}

TEST_F(GraphicsTest, FillBarWhollyOffTheScreenDrawsNothing) {
  // Each bar ends just beyond a different edge. Clamping both corners to the screen would not do:
  // x -10..-1 would become 0..0 and paint the first column.
  graphics_.FillBar(-10, 0, -1, 349);
  graphics_.FillBar(640, 0, 700, 349);
  graphics_.FillBar(0, 350, 639, 400);
  graphics_.FillBar(0, -20, 639, -1);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty());
}

TEST_F(GraphicsTest, PlotPixelIgnoresPositionsOffTheScreen) {
  // 65536 has 0 in its low 16 bits, so a position cut to 16 bits would land on (0, 10). The
  // extreme values would overflow if a page offset were worked out before the range check.
  const std::pair<std::int32_t, std::int32_t> off_screen[] = {
      {-1, 0}, {640, 0}, {0, -1}, {0, 350}, {INT32_MIN, 10}, {10, INT32_MAX}, {65536, 10},
  };
  for (const auto& [x, y] : off_screen) graphics_.PlotPixel(x, y, 15);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty());

  // The two outermost corners must still be drawn, which shows that the limits are not one pixel
  // too tight.
  graphics_.PlotPixel(0, 0, 9);
  graphics_.PlotPixel(639, 349, 10);
  EXPECT_EQ(PixelsNotIn(graphics_.PageAt(0), 0), (PixelSet{{0, 0}, {639, 349}}));
  EXPECT_EQ(PixelOf(graphics_.PageAt(0), 639, 349), 10);
}

TEST_F(GraphicsTest, DrawingGoesToTheDrawPageWhateverPageIsShown) {
  graphics_.ShowPage(0);
  graphics_.DrawToPage(1);
  graphics_.SetFill(kSolidFill, 8);
  graphics_.FillBar(0, 0, 639, 349);
  graphics_.DrawLine(0, 0, 639, 349);
  graphics_.PlotPixel(3, 300, 1);
  EXPECT_EQ(graphics_.ShownPage(), 0);
  EXPECT_EQ(graphics_.DrawPage(), 1);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty());
  // The line crosses 640 columns with at least one pixel in each, so more than 350 is a loose
  // bound: it shows that the line reached page 1, not which path it took.
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(1), 8).size() > 350u);

  // Page 0 has not been drawn on so far, so after the swap the single plotted pixel must be the
  // only one there.
  graphics_.DrawToPage(0);
  graphics_.ShowPage(1);
  graphics_.PlotPixel(1, 1, 2);
  EXPECT_EQ(PixelsNotIn(graphics_.PageAt(0), 0), (PixelSet{{1, 1}}));
}

// Counts how graphics switches the device on and off.
class CountingDevice : public VideoDevice {
 public:
  bool Open() override {
    ++opened;
    return true;
  }
  void Close() override { ++closed; }
  int opened = 0;
  int closed = 0;
};

TEST(GraphicsDeviceTest, InitGraphOpensTheDeviceAndCloseGraphicsClosesIt) {
  CountingDevice device;
  Graphics graphics(&device);
  ASSERT_EQ(graphics.InitGraph(kVgaDriver, kVgaMedMode, ""), kGraphOk);
  EXPECT_EQ(device.opened, 1);
  EXPECT_EQ(device.closed, 0);
  graphics.CloseGraphics();
  // Read while the graphics object still exists, so the count comes from CloseGraphics and not
  // from destruction.
  EXPECT_EQ(device.closed, 1);
  EXPECT_FALSE(graphics.Initialized());
}

// A display that cannot be opened, as when there is no window system.
class UnavailableDevice : public VideoDevice {
 public:
  // A refusal here must leave graphics uninitialized even though InitGraph was called.
  bool Open() override { return false; }
  void Close() override {}
};

using GraphicsCall = std::function<void(Graphics&)>;

// One call that must be refused. The name also becomes part of the test's name, so it has to be
// unique and made of letters and digits.
struct UninitializedCase {
  const char* name;
  // Makes the test try InitGraph first, on the device that does not open.
  bool init_first;
  GraphicsCall call;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be printed
// as raw bytes.
void PrintTo(const UninitializedCase& c, std::ostream* os) {
  *os << c.name;
}

class GraphicsNotInitializedTest : public ::testing::TestWithParam<UninitializedCase> {};

TEST_P(GraphicsNotInitializedTest, ReportsAndExitsWithCodeOne) {
  const UninitializedCase& c = GetParam();
  // The refused call ends its process with code 1, which in the parent would stop the whole test
  // run.
  const test::ProcessResult result = test::RunInChild([&c] {
    UnavailableDevice device;
    Graphics graphics(&device);
    // The result is ignored, as by a program that carries on after a failed start.
    if (c.init_first) graphics.InitGraph(kVgaDriver, kVgaMedMode, "");
    c.call(graphics);
  });
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "BGI Error: Graphics not initialized (use InitGraph)\r\n");
}

// PlotPixelOffScreen shows the order of the checks: a position off the screen is normally ignored
// in silence, but without initialized graphics the error must come first.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, GraphicsNotInitializedTest,
    ::testing::Values(
        UninitializedCase{"SetFill", false, [](Graphics& g) { g.SetFill(kSolidFill, 8); }},
        UninitializedCase{"SetFillAfterFailedStart", true,
                          [](Graphics& g) { g.SetFill(kSolidFill, 8); }},
        UninitializedCase{"FillBar", false, [](Graphics& g) { g.FillBar(0, 0, 639, 349); }},
        UninitializedCase{"ShowPage", false, [](Graphics& g) { g.ShowPage(0); }},
        UninitializedCase{"DrawToPage", false, [](Graphics& g) { g.DrawToPage(1); }},
        UninitializedCase{"PlotPixel", false, [](Graphics& g) { g.PlotPixel(1, 1, 15); }},
        UninitializedCase{"PlotPixelOffScreen", false,
                          [](Graphics& g) { g.PlotPixel(-1, -1, 15); }},
        UninitializedCase{"SetDrawColor", false, [](Graphics& g) { g.SetDrawColor(3); }},
        UninitializedCase{"DrawLine", false, [](Graphics& g) { g.DrawLine(0, 0, 10, 10); }},
        UninitializedCase{"DrawLineAfterClose", false,
                          [](Graphics&) {
                            // Uses its own object instead of the one passed in, whose device
                            // cannot open. This one has no device, so it starts, and closing it
                            // must bring the error back.
                            Graphics closed;
                            closed.InitGraph(kVgaDriver, kVgaMedMode, "");
                            closed.CloseGraphics();
                            closed.DrawLine(0, 0, 10, 10);
                          }}),
    [](const ::testing::TestParamInfo<UninitializedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wire
