#include "platform/machine/line_clipper.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>

namespace wire {

void PrintTo(const ScreenSegment& s, std::ostream* os) {
  *os << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

namespace {

constexpr std::int32_t kMin = INT32_MIN;
constexpr std::int32_t kMax = INT32_MAX;

struct ClipCase {
  const char* name;
  ScreenSegment line;
  std::optional<ScreenSegment> expected;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.name;
}

class ClipLineTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipLineTest, ClipsToTheScreen) {
  const ClipCase& c = GetParam();
  EXPECT_EQ(ClipLine(c.line.x1, c.line.y1, c.line.x2, c.line.y2), c.expected);
}

TEST_P(ClipLineTest, GivesTheSameSegmentWhicheverEndComesFirst) {
  const ClipCase& c = GetParam();
  std::optional<ScreenSegment> reversed;
  if (c.expected) {
    reversed = ScreenSegment{c.expected->x2, c.expected->y2, c.expected->x1, c.expected->y1};
  }
  EXPECT_EQ(ClipLine(c.line.x2, c.line.y2, c.line.x1, c.line.y1), reversed);
}

// Outcode regions: left x < 0, right x > 639, top y < 0, bottom y > 349. Expected ends worked
// by hand from the edge formulas, with the extents of the segment as clipped so far.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipLineTest,
    ::testing::Values(
        ClipCase{"Inside", {10, 10, 600, 300}, ScreenSegment{10, 10, 600, 300}},
        ClipCase{"ScreenCornersAreInside", {0, 0, 639, 349}, ScreenSegment{0, 0, 639, 349}},
        ClipCase{"OnePointInside", {7, 8, 7, 8}, ScreenSegment{7, 8, 7, 8}},
        ClipCase{"OnePointOutside", {-1, -1, -1, -1}, std::nullopt},
        ClipCase{"Left", {-10, 100, 100, 100}, ScreenSegment{0, 100, 100, 100}},
        ClipCase{"Right", {600, 50, 700, 150}, ScreenSegment{600, 50, 639, 89}},
        ClipCase{"Top", {100, -50, 200, 50}, ScreenSegment{150, 0, 200, 50}},
        ClipCase{"Bottom", {100, 300, 200, 400}, ScreenSegment{100, 300, 149, 349}},
        ClipCase{"VerticalThroughTop", {5, -100, 5, 100}, ScreenSegment{5, 0, 5, 100}},
        // y = 10 + 3 * -10 / 7 = 10 - 4 (toward zero, not -5).
        ClipCase{"DivisionTruncatesTowardZero", {-3, 10, 4, 0}, ScreenSegment{0, 6, 4, 0}},
        // Left first: (0, -10); still above, then top: (10, 0).
        ClipCase{"TopLeftCornerRegion", {-10, -20, 100, 90}, ScreenSegment{10, 0, 100, 90}},
        // Right first: (639, -28); then top: x = 639 + 28 * -339 / 128 = 639 - 74.
        ClipCase{"TopRightCornerRegion", {700, -50, 300, 100}, ScreenSegment{565, 0, 300, 100}},
        ClipCase{
            "BottomRightCornerRegion", {600, 300, 700, 400}, ScreenSegment{600, 300, 639, 339}},
        ClipCase{"BothEndsOutsideCrossing", {-100, 175, 800, 175}, ScreenSegment{0, 175, 639, 175}},
        // Moved to (0, -5) it is above the screen like the other end: dropped.
        ClipCase{"PassesOutsideTheTopLeftCorner", {-10, 5, 5, -10}, std::nullopt},
        ClipCase{"WhollyLeft", {-5, 0, -1, 349}, std::nullopt},
        ClipCase{"WhollyRight", {640, 0, 800, 400}, std::nullopt},
        ClipCase{"WhollyAbove", {0, -1, 639, -1}, std::nullopt},
        ClipCase{"WhollyBelow", {0, 350, 639, 400}, std::nullopt},
        ClipCase{"JustPastTheRightEdge", {640, 0, 640, 349}, std::nullopt},
        // Extents beyond 16 bits: crossing lines are kept.
        ClipCase{"ExtentBeyond16Bits", {-40000, 0, 40000, 349}, ScreenSegment{0, 174, 639, 177}},
        ClipCase{"FullWidthHorizontal", {kMin, 175, kMax, 175}, ScreenSegment{0, 175, 639, 175}},
        ClipCase{"FullHeightVertical", {320, kMax, 320, kMin}, ScreenSegment{320, 349, 320, 0}},
        ClipCase{"FullRangeDiagonal", {kMin, kMin, kMax, kMax}, ScreenSegment{0, 0, 349, 349}},
        // x + y = 348 from one far corner to the other.
        ClipCase{"FullRangeAntiDiagonal",
                 {kMin + 349, kMax, kMax, kMin + 349},
                 ScreenSegment{0, 348, 348, 0}},
        // x + y = -1 passes just outside the top left pixel.
        ClipCase{"FullRangeMissingTheCornerByOne", {kMin, kMax, kMax, kMin}, std::nullopt},
        ClipCase{"FarAwayLinesAreDropped", {65536 + 10, 10, 65536 + 20, 20}, std::nullopt}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wire
