#include "platform/present/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/machine/line_pixels.h"
#include "platform/present/page_changes.h"
#include "platform/present/screen_layout.h"

namespace wire {
namespace {

constexpr std::array<std::uint32_t, 16> kGreys = {
    0xFF000000, 0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444, 0xFF555555, 0xFF666666, 0xFF777777,
    0xFF888888, 0xFF999999, 0xFFAAAAAA, 0xFFBBBBBB, 0xFFCCCCCC, 0xFFDDDDDD, 0xFFEEEEEE, 0xFFFFFFFF};

TEST(ScaleTapsTest, WholeMultiplesRepeatPixelsWithoutBlending) {
  for (const int factor : {1, 2, 3}) {
    const std::vector<ScaleTap> taps = ScaleTaps(640, 640 * factor);
    ASSERT_EQ(taps.size(), 640u * factor);
    for (int o = 0; o < 640 * factor; ++o) {
      EXPECT_EQ(taps[o].first, o / factor) << factor << "x at " << o;
      EXPECT_EQ(taps[o].weight, 0u) << factor << "x at " << o;
    }
  }
}

// The 350 lines stretched to the heights a window can have: every page line keeps at least
// three quarters of its own colour somewhere, so a one-pixel line never fades away.
TEST(ScaleTapsTest, StretchedLinesStaySharpAndComplete) {
  for (const int height : {240, 480, 600, 960, 1080, 1440, 2160}) {
    const std::vector<ScaleTap> taps = ScaleTaps(350, height);
    std::vector<std::uint32_t> strongest(350, 0);
    int previous = 0;
    for (const ScaleTap& tap : taps) {
      ASSERT_GE(tap.first, previous) << height;
      ASSERT_TRUE(tap.second == tap.first || tap.second == tap.first + 1) << height;
      ASSERT_LT(tap.weight, 256u);
      previous = tap.first;
      strongest[tap.first] = std::max(strongest[tap.first], 256 - tap.weight);
      strongest[tap.second] = std::max(strongest[tap.second], tap.weight);
    }
    if (height < 350) continue;  // shrinking must drop lines
    for (int line = 0; line < 350; ++line) {
      EXPECT_GE(strongest[line], 192u) << "line " << line << " at height " << height;
    }
  }
}

// 350 lines to 480 with nearest pixels: each output row is the page row under its centre, so
// every page row shows, once or twice, in order, and nothing is blended.
TEST(ScaleTapsTest, NearestPixelsShowEveryRowOnceOrTwiceUnblended) {
  const std::vector<ScaleTap> taps = ScaleTaps(350, 480, /*smooth=*/false);
  ASSERT_EQ(taps.size(), 480u);
  std::vector<int> shown(350, 0);
  for (std::size_t o = 0; o < taps.size(); ++o) {
    EXPECT_EQ(taps[o].weight, 0u) << o;
    EXPECT_EQ(taps[o].first, taps[o].second) << o;
    // The centre of output row o lies at (o + 0.5) * 350 / 480 page rows.
    EXPECT_EQ(taps[o].first, static_cast<int>((o + 0.5) * 350.0 / 480.0)) << o;
    ++shown[static_cast<std::size_t>(taps[o].first)];
  }
  for (int row = 0; row < 350; ++row) {
    EXPECT_TRUE(shown[static_cast<std::size_t>(row)] == 1 ||
                shown[static_cast<std::size_t>(row)] == 2)
        << row;
  }
}

TEST(PictureScalerTest, ScalesAPageIntoThePictureAndNothingBeyondIt) {
  Page page;
  page.fill(5);
  for (int x = 0; x < kScreenWidthPx; ++x) page[100 * kScreenWidthPx + x] = 15;  // a white line
  page[200 * kScreenWidthPx + 320] = 0;                                          // a black dot
  PictureScaler scaler(kMonitorWidthPx, kMonitorHeightPx);
  // Rows wider than the picture: the slack must stay untouched.
  constexpr int kPitchPixels = kMonitorWidthPx + 8;
  constexpr std::uint32_t kUntouched = 0x12345678;
  std::vector<std::uint32_t> pixels(kPitchPixels * kMonitorHeightPx, kUntouched);
  scaler.Scale(page, kGreys, pixels.data(), kPitchPixels * 4);

  int white_rows = 0;
  std::uint32_t darkest = 0xFF;
  for (int y = 0; y < kMonitorHeightPx; ++y) {
    const std::uint32_t* row = pixels.data() + y * kPitchPixels;
    if (std::all_of(row, row + kMonitorWidthPx, [](auto p) { return p == 0xFFFFFFFF; })) {
      ++white_rows;
    }
    for (int x = 0; x < kMonitorWidthPx; ++x) darkest = std::min(darkest, row[x] & 0xFF);
    for (int x = kMonitorWidthPx; x < kPitchPixels; ++x) ASSERT_EQ(row[x], kUntouched);
  }
  EXPECT_EQ(white_rows, 1);
  // The dot keeps at least three quarters of its darkness.
  EXPECT_LE(darkest, 0x55u / 4);
  // Far from the line and the dot, the background is exact.
  EXPECT_EQ(pixels[10 * kPitchPixels + 10], kGreys[5]);
  EXPECT_EQ(pixels[470 * kPitchPixels + 630], kGreys[5]);
  // Next to the line the colours blend, channel by channel.
  const std::uint32_t below = pixels[static_cast<std::size_t>(139) * kPitchPixels];
  EXPECT_EQ(below & 0xFF, (below >> 8) & 0xFF);
  EXPECT_EQ(below >> 24, 0xFFu);
}

// Frame after frame of random lines, the picture updated only where the page changed must be
// the picture scaled whole, at whole multiples, stretched, shrunk and odd sizes alike; and
// nothing may be written beside the picture.
TEST(PictureScalerTest, ScalingOnlyTheChangesGivesTheWholePicture) {
  std::mt19937 random(350);
  std::uniform_int_distribution<int> any_x(-100, kScreenWidthPx + 100);
  std::uniform_int_distribution<int> any_y(-100, kScreenHeightPx + 100);
  std::uniform_int_distribution<int> any_color(0, 15);
  const std::pair<int, int> sizes[] = {{640, 480}, {1280, 960}, {1280, 700},
                                       {853, 640}, {160, 120},  {2560, 1920}};
  for (const auto& [w, h] : sizes) {
    PictureScaler scaler(w, h);
    const int pitch_pixels = w + 3;
    constexpr std::uint32_t kUntouched = 0x12345678;
    std::vector<std::uint32_t> partial(static_cast<std::size_t>(pitch_pixels) * h, kUntouched);
    std::vector<std::uint32_t> whole = partial;
    Page shown{};
    shown.fill(8);
    scaler.Scale(shown, kGreys, partial.data(), pitch_pixels * 4);
    std::vector<PixelRect> changes;
    for (int frame = 0; frame < 12; ++frame) {
      Page next;
      next.fill(8);
      for (int line = 0; line < 20; ++line) {
        DrawLinePixels(next, any_x(random), any_y(random), any_x(random), any_y(random),
                       static_cast<std::uint8_t>(any_color(random)));
      }
      FindPageChanges(shown, next, changes);
      for (const PixelRect& rect : changes) {
        scaler.ScaleRect(next, kGreys, partial.data(), pitch_pixels * 4, rect);
      }
      scaler.Scale(next, kGreys, whole.data(), pitch_pixels * 4);
      ASSERT_EQ(partial, whole) << w << " x " << h << ", frame " << frame;
      shown = next;
    }
  }
}

TEST(PictureScalerTest, OutputRectOfCoversThePixelsThatSampleTheRect) {
  PictureScaler stretched(1280, 960);
  // Across: 2 output pixels each. Down: 350 lines to 1050 by 3, then linearly to 960, so a
  // line's output rows may blend with its neighbours'.
  const PixelRect one = stretched.OutputRectOf({10, 100, 1, 1});
  EXPECT_EQ(one.x, 20);
  EXPECT_EQ(one.w, 2);
  EXPECT_GE(one.h, 2);
  EXPECT_LE(one.h, 4);
  const PixelRect all = stretched.OutputRectOf({0, 0, kScreenWidthPx, kScreenHeightPx});
  EXPECT_EQ(all.x, 0);
  EXPECT_EQ(all.y, 0);
  EXPECT_EQ(all.w, 1280);
  EXPECT_EQ(all.h, 960);
}

}  // namespace
}  // namespace wire
