#include "model/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>

#include "model/wire_model.h"
#include "platform/dos/runtime_error.h"
#include "test_support.h"

namespace wire {
namespace {

constexpr Real kQuarterTurn = std::numbers::pi / 2;

struct Box {
  Integer left, top, width, height;
};

struct ProjectCase {
  const char* name;
  Box box;
  Real angle_x, angle_y, angle_z, scale;
  Real x, y, z;
  std::int32_t screen_x, screen_y;
};

void PrintTo(const ProjectCase& c, std::ostream* os) {
  *os << c.name;
}

class ProjectTest : public ::testing::TestWithParam<ProjectCase> {};

TEST_P(ProjectTest, PlacesThePoint) {
  const ProjectCase& c = GetParam();
  WireModel model(c.box.left, c.box.top, c.box.width, c.box.height);
  model.SetAngles(c.angle_x, c.angle_y, c.angle_z);
  model.Scale = c.scale;
  ModelPoint p{1, c.x, c.y, c.z};
  model.Project(p);
  EXPECT_EQ(p.ScreenX, c.screen_x);
  EXPECT_EQ(p.ScreenY, c.screen_y);
}

constexpr Box kMiddle{120, 25, 400, 300};
constexpr Box kTopLeft{0, 0, 150, 120};
constexpr Box kTopRight{520, 0, 150, 120};

INSTANTIATE_TEST_SUITE_P(
    Table, ProjectTest,
    ::testing::Values(
        // The origin lands on the centre of the box.
        ProjectCase{"MiddleBoxCentre", kMiddle, 0, 0, 0, 1, 0, 0, 0, 320, 175},
        ProjectCase{"TopLeftBoxCentre", kTopLeft, 0, 0, 0, 0.5, 0, 0, 0, 75, 60},
        ProjectCase{"TopRightBoxCentre", kTopRight, 0, 0, 0, 0.5, 0, 0, 0, 595, 60},
        // Unrotated, depth is dropped and model y grows downwards.
        ProjectCase{"MiddleBoxPoint", kMiddle, 0, 0, 0, 1, 10, 20, 0, 330, 195},
        ProjectCase{"MiddleBoxPointDeep", kMiddle, 0, 0, 0, 1, 10, 20, -1e6, 330, 195},
        ProjectCase{"TopLeftBoxPoint", kTopLeft, 0, 0, 0, 1, 10, 20, 7.25, 85, 80},
        ProjectCase{"ScaleMultipliesTheOffset", kTopLeft, 0, 0, 0, 0.5, 10, 20, 0, 80, 70},
        // Halves round away from zero; Width 151 puts the centre at 75.5.
        ProjectCase{"OddWidthRoundsUp", {0, 0, 151, 151}, 0, 0, 0, 1, 0, 0, 0, 76, 76},
        ProjectCase{"PositiveHalfRoundsUp", {0, 0, 151, 151}, 0, 0, 0, 1, -1, -1, 0, 75, 75},
        ProjectCase{"NegativeHalfRoundsDown", {0, 0, 1, 1}, 0, 0, 0, 1, -1, -2, 0, -1, -2},
        ProjectCase{"NegativeCentreHalf", {-100, -100, 1, 1}, 0, 0, 0, 1, 0, 0, 0, -100, -100},
        ProjectCase{"OffsetHalves", {0, 0, 0, 0}, 0, 0, 0, 1, 2.5, -2.5, 0, 3, -3},
        ProjectCase{"BelowHalfRoundsToNearest", {0, 0, 0, 0}, 0, 0, 0, 1, 2.499, -2.501, 0, 2, -3},
        // The signs of each rotation: a growing angle turns the model this way.
        ProjectCase{"AngleXBringsDepthDown", kMiddle, kQuarterTurn, 0, 0, 1, 0, 0, 10, 320, 185},
        ProjectCase{"AngleXTurnsYIntoDepth", kMiddle, kQuarterTurn, 0, 0, 1, 0, 10, 0, 320, 175},
        ProjectCase{"AngleYBringsDepthRight", kMiddle, 0, kQuarterTurn, 0, 1, 0, 0, 10, 330, 175},
        ProjectCase{"AngleZTurnsXUp", kMiddle, 0, 0, kQuarterTurn, 1, 10, 0, 0, 320, 165},
        ProjectCase{"AngleZTurnsYRight", kMiddle, 0, 0, kQuarterTurn, 1, 0, 10, 0, 330, 175},
        ProjectCase{"AllThreeInOrder", kMiddle, kQuarterTurn, kQuarterTurn, kQuarterTurn, 1, 1, 2,
                    3, 323, 177},
        // Beyond 16 bits but within 32 the whole position is kept.
        ProjectCase{"FarPointsDoNotWrap", kMiddle, 0, 0, 0, 1, 65536, -70000, 0, 65856, -69825},
        ProjectCase{"LargestPosition",
                    {0, 0, 0, 0},
                    0,
                    0,
                    0,
                    1,
                    2147483647.4,
                    -2147483648.4,
                    0,
                    2147483647,
                    -2147483647 - 1},
        // The last halves below the magnitude where rounding needs its range check.
        ProjectCase{"LastHalvesBeforeTheRangeCheck",
                    {0, 0, 0, 0},
                    0,
                    0,
                    0,
                    1,
                    2147483646.5,
                    -2147483646.5,
                    0,
                    2147483647,
                    -2147483647}),
    [](const ::testing::TestParamInfo<ProjectCase>& info) { return info.param.name; });

// Whether Place puts `p` where the step-by-step placement puts it.
testing::AssertionResult PlacedAsChecked(const ScreenPlacement& placement, const ModelPoint& p) {
  ModelPoint fast = p;
  ModelPoint stepped = p;
  placement.Place(fast);
  placement.PlaceChecked(stepped);
  if (fast.ScreenX == stepped.ScreenX && fast.ScreenY == stepped.ScreenY) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "(" << p.X << ", " << p.Y << ", " << p.Z << ") went to " << fast.ScreenX << ","
         << fast.ScreenY << ", not " << stepped.ScreenX << "," << stepped.ScreenY;
}

// Place skips the checks for a point under its bound and places any other one step by step;
// every point must land where the step-by-step placement puts it.
TEST(PlacementTest, PlacesEveryPointAsTheStepByStepPlacement) {
  std::mt19937 random(20261222);
  std::uniform_real_distribution<Real> angle(-10, 10);
  std::uniform_real_distribution<Real> exponent(-3, 9);
  std::uniform_real_distribution<Real> unit(-1, 1);
  const Real scales[] = {0, 0.5, 1, 1.75};
  auto coordinate = [&] { return unit(random) * std::pow(10.0, exponent(random)); };
  for (int i = 0; i < 20000; ++i) {
    const ScreenPlacement placement = ScreenPlacement::Of(
        angle(random), angle(random), angle(random), scales[i % 4], 120, 25, 400, 301);
    ASSERT_TRUE(PlacedAsChecked(placement, {1, coordinate(), coordinate(), coordinate()}));
  }
}

// Place skips every check for a point below its bound: points just below it, for scales from
// zero to near the range of reals, must land where the checked placement puts them, with
// no run-time error (which would end the test).
TEST(PlacementTest, PointsJustBelowTheBoundPassEveryCheck) {
  std::mt19937 random(20261223);
  std::uniform_real_distribution<Real> angle(-10, 10);
  std::uniform_real_distribution<Real> share(0, 1);
  const Real scales[] = {0, 1e-30, 0.5, 1, 1.75, 1e6, 1e30, 1e37, -2};
  const Real turns[] = {0, std::numbers::pi / 4, kQuarterTurn, -3 * std::numbers::pi / 4};
  for (int i = 0; i < 4000; ++i) {
    const bool aligned = i % 2 == 0;
    auto turn = [&] { return aligned ? turns[random() % 4] : angle(random); };
    const ScreenPlacement placement =
        ScreenPlacement::Of(turn(), turn(), turn(), scales[i % 9], -32768, 32767, 32767, -32768);
    ASSERT_GT(placement.plain_limit, 0);
    const Real size = placement.plain_limit * (1 - 1e-12);
    const Real a = share(random);
    const Real b = share(random) * (1 - a);
    auto sign = [&] { return random() % 2 == 0 ? 1.0 : -1.0; };
    const ModelPoint p{1, sign() * a * size, sign() * b * size, sign() * (1 - a - b) * size};
    ASSERT_LT(std::fabs(p.X) + std::fabs(p.Y) + std::fabs(p.Z), placement.plain_limit);
    ASSERT_TRUE(PlacedAsChecked(placement, p));
  }
}

// A step beyond the range of reals is reported even when the scale then brings the position
// back onto the screen.
TEST(PlacementTest, AnOverflowThatTheScaleHidesIsStillReported) {
  const test::ProcessResult result = test::RunAtEdge([] {
    WireModel model(0, 0, 0, 0);
    model.SetAngles(std::numbers::pi / 4, 0, 0);
    model.Scale = 0;
    ModelPoint p{1, 0, 1.6e38, 1.6e38};
    model.Project(p);
  });
  EXPECT_EQ(result.exit_code, 205);
  EXPECT_EQ(result.out, "Runtime error 205 at 0003:0020.\r\n");
}

struct FailureCase {
  const char* name;
  Real scale;
  Real x, y;
  int code;
  const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ProjectFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Halves away from zero, as the C library's round defines it, also where a sum with one half
// would round the wrong way or a remainder would be inexact.
TEST(RoundToScreenTest, RoundsAsTheLibraryRoundDoes) {
  const Real values[] = {0.0,
                         -0.0,
                         0.49999999999999994,
                         -0.49999999999999994,
                         0.5,
                         -0.5,
                         1.5,
                         2.5,
                         -2.5,
                         2.5000000000000004,
                         1e-300,
                         123456.49999999999,
                         -123456.50000000001,
                         2147483646.5,
                         2147483647.4999998,
                         -2147483648.25,
                         1073741823.75};
  for (const Real value : values) {
    EXPECT_EQ(RoundToScreen(value), static_cast<std::int32_t>(std::round(value))) << value;
  }
}

TEST_P(ProjectFailureTest, EndsWithARunTimeError) {
  const FailureCase& c = GetParam();
  const test::ProcessResult result = test::RunAtEdge([&c] {
    WireModel model(0, 0, 0, 0);
    model.Scale = c.scale;
    ModelPoint p{1, c.x, c.y, 0};
    model.Project(p);
  });
  EXPECT_EQ(result.exit_code, c.code);
  EXPECT_EQ(result.out, std::string(c.report) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProjectFailureTest,
    ::testing::Values(
        FailureCase{"PastTheTopOf32Bits", 1, 2147483647.5, 0, 207,
                    "Runtime error 207 at 0003:0010."},
        FailureCase{"PastTheBottomOf32Bits", 1, 0, -2147483648.5, 207,
                    "Runtime error 207 at 0003:0010."},
        FailureCase{"ACoordinateOf3E9", 1, 3e9, 0, 207, "Runtime error 207 at 0003:0010."},
        FailureCase{"ScaleOverflowsTheReal", 1e300, 1e300, 0, 205,
                    "Runtime error 205 at 0003:0020."},
        // Fits a double, but not the range of reals.
        FailureCase{"ScaledPastTheRealRange", 2, 1e38, 0, 205, "Runtime error 205 at 0003:0020."},
        // The x position is in range; the y position overflows.
        FailureCase{"OverflowInY", 1e300, 0, -1e300, 205, "Runtime error 205 at 0003:0020."}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wire
