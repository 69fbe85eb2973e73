#include <gtest/gtest.h>

#include "model/model_error_sites.h"
#include "model/wire_model.h"

namespace wire {
namespace {

TEST(WireModelTest, ConstructionSetsTheDefaultsAndTheBox) {
  const WireModel model(120, 25, 400, 300);
  EXPECT_EQ(model.Points.Count(), 0u);
  EXPECT_EQ(model.Lines.Count(), 0u);
  EXPECT_EQ(model.Left, 120);
  EXPECT_EQ(model.Top, 25);
  EXPECT_EQ(model.Width, 400);
  EXPECT_EQ(model.Height, 300);
  EXPECT_EQ(model.AngleX, 0.0);
  EXPECT_EQ(model.AngleY, 0.0);
  EXPECT_EQ(model.AngleZ, 0.0);
  EXPECT_EQ(model.Phase, 0.0);
  EXPECT_EQ(model.Scale, 1.0);
  EXPECT_EQ(model.Step, 0.05);
  EXPECT_FALSE(model.ShowPoints);
  EXPECT_TRUE(model.ShowLines);
  EXPECT_EQ(model.PointColor, 15);
  EXPECT_EQ(model.LineColor, 15);
}

TEST(WireModelTest, FindPointTakesTheFirstOfDuplicatesElseTheLastPoint) {
  WireModel model;
  EXPECT_EQ(model.FindPoint(1), nullptr) << "no points: nothing to join";
  ModelPoint& first_seven = model.Points.Append(7, 1, 0, 0);
  model.Points.Append(0, 2, 0, 0);
  model.Points.Append(7, 3, 0, 0);
  ModelPoint& last = model.Points.Append(9, 4, 0, 0);
  EXPECT_EQ(model.FindPoint(7), &first_seven);
  EXPECT_EQ(model.FindPoint(0)->X, 2);
  EXPECT_EQ(model.FindPoint(42), &last);
}

TEST(WireModelTest, ClearReleasesEverythingButKeepsTheMotion) {
  WireModel model;
  model.Points.Append(1, 0, 0, 0);
  model.Lines.Append(error_site::kLineAppend, &model.Points.Last(), &model.Points.Last());
  model.SetAngles(1, 2, 3);
  model.Phase = 4;
  model.Clear();
  model.Clear();
  EXPECT_EQ(model.Points.Count(), 0u);
  EXPECT_EQ(model.Lines.Count(), 0u);
  EXPECT_EQ(model.FindPoint(1), nullptr);
  EXPECT_EQ(model.AngleZ, 3);
  EXPECT_EQ(model.Phase, 4);
}

TEST(WireModelTest, FirstTurnFollowsTheSineAndCosineOfThePhase) {
  WireModel model;
  model.Turn();
  EXPECT_DOUBLE_EQ(model.Phase, 0.01);
  EXPECT_NEAR(model.AngleX, 0.000499992, 1e-9);
  EXPECT_NEAR(model.AngleY, 0.0499975, 1e-7);
  EXPECT_DOUBLE_EQ(model.AngleZ, (model.AngleX + model.AngleY) * 0.5);
}

TEST(WireModelTest, ZeroStepStillAdvancesThePhase) {
  WireModel model;
  model.Step = 0;
  for (int i = 0; i < 3; ++i) model.Turn();
  EXPECT_DOUBLE_EQ(model.Phase, 0.03);
  EXPECT_EQ(model.AngleX, 0);
  EXPECT_EQ(model.AngleY, 0);
  EXPECT_EQ(model.AngleZ, 0);
}

}  // namespace
}  // namespace wire
