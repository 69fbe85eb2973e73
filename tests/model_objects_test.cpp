#include <gtest/gtest.h>

#include <cmath>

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

// After n turns the angles are Step times the sums of sin(k / 100) and cos(k / 100) for k = 1
// to n, and AngleZ half their sum. Closed forms of those sums, with a = 0.01:
//   sum sin(k a) = sin(n a / 2) sin((n + 1) a / 2) / sin(a / 2)
//   sum cos(k a) = sin(n a / 2) cos((n + 1) a / 2) / sin(a / 2)
TEST(WireModelTest, ManyTurnsFollowTheClosedFormsOfTheSummedSteps) {
  struct Case {
    int turns;
    Real step;
  };
  for (const Case& c :
       {Case{1, 0.05}, Case{2, 0.05}, Case{100, 0.1}, Case{10'000, 0.05}, Case{10'000, 0.1}}) {
    WireModel model;
    model.Step = c.step;
    for (int i = 0; i < c.turns; ++i) model.Turn();
    const double a = 0.01;
    const double n = c.turns;
    const double common = std::sin(n * a / 2) / std::sin(a / 2);
    const double x = c.step * common * std::sin((n + 1) * a / 2);
    const double y = c.step * common * std::cos((n + 1) * a / 2);
    // The phase and the angles are sums of n rounded terms: a few ulps each.
    EXPECT_NEAR(model.Phase, n * a, 1e-10) << c.turns;
    EXPECT_NEAR(model.AngleX, x, 1e-9) << c.turns;
    EXPECT_NEAR(model.AngleY, y, 1e-9) << c.turns;
    EXPECT_NEAR(model.AngleZ, (x + y) / 2, 1e-9) << c.turns;
  }
}

}  // namespace
}  // namespace wire
