#include "sbtool/render/gif_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sbtool {
namespace {

TEST(GifTimingTest, BrowserTimingGivesEveryFrameTwoHundredths) {
  for (const int frame : {1, 2, 3, 70, 9999})
    EXPECT_EQ(GifFrameDelayCs(GifTiming::kBrowser, frame), 2);
}

// Every frame of the exact timing ends within half a hundredth of a second of the moment the
// demo's frame ends, however long the animation: the rounding error never adds up.
TEST(GifTimingTest, ExactTimingNeverDriftsFromTheRetrace) {
  // One refresh is 800 x 449 dots of a 25.175 MHz clock.
  const double refresh_cs = 800.0 * 449.0 / 25'175'000.0 * 100.0;
  long long elapsed_cs = 0;
  for (int frame = 1; frame <= 10000; ++frame) {
    const int delay = GifFrameDelayCs(GifTiming::kExact, frame);
    ASSERT_TRUE(delay == 1 || delay == 2) << "frame " << frame << ": " << delay;
    elapsed_cs += delay;
    ASSERT_LE(std::abs(elapsed_cs - frame * refresh_cs), 0.5 + 1e-9) << "frame " << frame;
  }
}

}  // namespace
}  // namespace sbtool
