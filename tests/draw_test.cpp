/*
 * Checks what WireModel::Draw leaves behind: the pixels on the drawing page, the graphics draw
 * colour and the screen position stored in each point. The tests add points and lines to a model,
 * call Draw, then compare the changed pixels with literal coordinates or with lines that
 * DrawLinePixels puts on a blank page. With the model's default angles and scale, a point at (x,
 * y) lands at (320 + x, 175 + y).
 */
#include <gtest/gtest.h>

#include "model/model_error_sites.h"
#include "model/wire_model.h"
#include "page_pixels.h"
#include "platform/machine/graphics.h"
#include "platform/machine/line_pixels.h"

namespace wire {
namespace {

using test::PixelOf;
using test::PixelSet;
using test::PixelsNotIn;

constexpr std::uint8_t kBackground = 8;

// Given graphics started and the drawing page cleared to dark grey, and a model in the
// middle box with its origin at (320, 175).
class DrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(graphics_.InitGraph(kVgaDriver, kVgaMedMode, ""), kGraphOk);
    graphics_.DrawToPage(1);
    graphics_.SetFill(kSolidFill, kBackground);
    graphics_.FillBar(0, 0, kScreenWidthPx - 1, kScreenHeightPx - 1);
  }

  ModelPoint& AddPoint(Real x, Real y, Real z = 0) {
    // Numbers run from 1 in order of adding. Tests keep the returned references and pass their
    // addresses to lines while adding further points, so Append must leave earlier points where
    // they are in memory.
    return model_.Points.Append(static_cast<Integer>(model_.Points.Count() + 1), x, y, z);
  }
  void AddLine(ModelPoint& from, ModelPoint& to) {
    model_.Lines.Append(error_site::kLineAppend, &from, &to);
  }
  // A pixel drawn in the background colour 8 would count as unchanged, so tests set other colours.
  PixelSet Changed() const { return PixelsNotIn(graphics_.PageAt(1), kBackground); }

  Graphics graphics_;
  // The middle of the box gives the origin: 120 + 400 / 2 = 320 and 25 + 300 / 2 = 175.
  WireModel model_{120, 25, 400, 300};
};

TEST_F(DrawTest, AnEmptyModelDrawsNothingAndKeepsTheDrawColour) {
  graphics_.SetDrawColor(5);
  model_.Draw(graphics_);
  EXPECT_TRUE(Changed().empty());
  EXPECT_EQ(graphics_.DrawColor(), 5);
}

TEST_F(DrawTest, PointsWithoutLinesLeaveTheDrawColourAsItWas) {
  AddPoint(0, 0);
  graphics_.SetDrawColor(5);
  model_.LineColor = 3;
  model_.Draw(graphics_);
  EXPECT_EQ(graphics_.DrawColor(), 5);
}

TEST_F(DrawTest, WithBothSwitchesOffNothingIsDrawnButPointsAreStillPlaced) {
  ModelPoint& a = AddPoint(10, 20, 5);
  ModelPoint& b = AddPoint(-30, 40);
  AddLine(a, b);
  model_.ShowLines = false;
  model_.ShowPoints = false;
  model_.Draw(graphics_);
  EXPECT_TRUE(Changed().empty());
  EXPECT_EQ(a.ScreenX, 330);
  EXPECT_EQ(a.ScreenY, 195);
  EXPECT_EQ(b.ScreenX, 290);
  EXPECT_EQ(b.ScreenY, 215);
}

TEST_F(DrawTest, ShownPointsArePlottedInThePointColourAndOffScreenOnesSkipped) {
  AddPoint(10, 20);
  AddPoint(-320, -175);  // the top left pixel
  AddPoint(320, 0);      // one past the right edge
  AddPoint(0, -176);     // one above the top
  model_.ShowPoints = true;
  model_.ShowLines = false;
  model_.PointColor = 14;
  graphics_.SetDrawColor(2);
  model_.Draw(graphics_);
  EXPECT_EQ(Changed(), (PixelSet{{330, 195}, {0, 0}}));
  EXPECT_EQ(PixelOf(graphics_.PageAt(1), 330, 195), 14);
  EXPECT_EQ(graphics_.DrawColor(), 2) << "plotting points does not touch the line colour";
}

TEST_F(DrawTest, LinesAreDrawnInTheLineColourBetweenThisFramesPositions) {
  ModelPoint& a = AddPoint(-100, -50);
  ModelPoint& b = AddPoint(100, 50);
  ModelPoint& c = AddPoint(0, 100);
  AddLine(a, b);
  AddLine(b, c);
  // Stale positions from an earlier frame must not be used.
  a.ScreenX = b.ScreenX = c.ScreenX = -1;
  model_.LineColor = 3;
  graphics_.SetDrawColor(12);
  model_.Draw(graphics_);

  // This page starts as colour 0 and the real one as colour 8, so each is compared against its own
  // background. The three points land at (220, 125), (420, 225) and (320, 275).
  Page expected{};
  DrawLinePixels(expected, 220, 125, 420, 225, 3);
  DrawLinePixels(expected, 420, 225, 320, 275, 3);
  EXPECT_EQ(Changed(), PixelsNotIn(expected, 0));
  EXPECT_EQ(PixelOf(graphics_.PageAt(1), 220, 125), 3);
  // Drawing lines leaves the graphics colour at LineColor, here 12 becomes 3, unlike a draw that
  // only plots points.
  EXPECT_EQ(graphics_.DrawColor(), 3);
  EXPECT_TRUE(PixelsNotIn(graphics_.PageAt(0), 0).empty()) << "the shown page is untouched";
}

// Points are plotted first, lines after: where a line crosses a point, the line's colour shows.
TEST_F(DrawTest, LinesAreDrawnOverThePointsTheyCross) {
  ModelPoint& left = AddPoint(-10, 0);  // (310, 175)
  AddPoint(0, 0);                       // (320, 175), on the line
  AddPoint(0, 10);                      // (320, 185), on no line
  ModelPoint& right = AddPoint(10, 0);  // (330, 175)
  AddLine(left, right);
  model_.ShowPoints = true;
  model_.PointColor = 14;
  model_.LineColor = 2;
  model_.Draw(graphics_);
  const Page& page = graphics_.PageAt(1);
  EXPECT_EQ(PixelOf(page, 320, 175), 2);
  EXPECT_EQ(PixelOf(page, 310, 175), 2);
  EXPECT_EQ(PixelOf(page, 330, 175), 2);
  EXPECT_EQ(PixelOf(page, 320, 185), 14);
}

TEST_F(DrawTest, LinesLeavingTheScreenAreCutAtItsEdges) {
  // The order in which the two arguments are evaluated is unspecified, so either point may be
  // number 1; the expected row is the same.
  AddLine(AddPoint(-100000, 0), AddPoint(100000, 0));
  model_.Draw(graphics_);
  PixelSet row;
  for (int x = 0; x < kScreenWidthPx; ++x) row.insert({x, 175});
  EXPECT_EQ(Changed(), row);
}

TEST_F(DrawTest, PointsPastSixteenBitsDoNotWrapBackOntoTheScreen) {
  // At 65536 + 10 pixels right of the centre a 16-bit position would wrap to x = 330.
  AddLine(AddPoint(65536 + 10, -20), AddPoint(65536 + 10, 20));
  model_.ShowPoints = true;
  model_.Draw(graphics_);
  // Both ends lie at x = 65866, so neither the points nor the line between them may show.
  EXPECT_TRUE(Changed().empty());
}

TEST_F(DrawTest, DrawPlacesEveryPointAsProjectDoes) {
  model_.SetAngles(0.3, -1.2, 2.5);
  model_.Scale = 1.7;
  for (int i = 0; i < 50; ++i) AddPoint(i * 3.1 - 70, 40 - i * 1.9, i * i * 0.37 - 100);
  model_.Draw(graphics_);
  for (const ModelPoint& p : model_.Points) {
    // Project works on a copy, so the positions stored by Draw stay intact for the comparison.
    ModelPoint alone = p;
    model_.Project(alone);
    EXPECT_EQ(alone.ScreenX, p.ScreenX);
    EXPECT_EQ(alone.ScreenY, p.ScreenY);
  }
}

}  // namespace
}  // namespace wire
