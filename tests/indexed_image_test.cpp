#include "platform/image/indexed_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace wire {
namespace {

// A 640 x 350 image whose every row is different: row y holds the bits of y, one per column,
// in colours 0 and 1, so a target row tells which source row it shows.
IndexedImage NumberedRows() {
  IndexedImage image{640, 350, std::vector<std::uint8_t>(640 * 350)};
  for (int y = 0; y < image.height_px; ++y) {
    for (int x = 0; x < image.width_px; ++x) {
      image.pixels[static_cast<std::size_t>(y) * 640 + x] =
          static_cast<std::uint8_t>((y >> (x % 9)) & 1);
    }
  }
  return image;
}

int RowNumber(const IndexedImage& image, int y, int scale) {
  int number = 0;
  for (int bit = 0; bit < 9; ++bit) number |= image.Row(y)[bit * scale] << bit;
  return number;
}

TEST(EnlargeTest, ScaleRepeatsEveryPixelKTimesKTimes) {
  const IndexedImage source = NumberedRows();
  for (const int scale : {1, 2, 3}) {
    const IndexedImage big = Enlarge(source, {scale, false});
    ASSERT_EQ(big.width_px, 640 * scale);
    ASSERT_EQ(big.height_px, 350 * scale);
    bool same = true;
    for (int y = 0; y < big.height_px; ++y) {
      for (int x = 0; x < big.width_px; ++x) {
        same = same && big.Row(y)[x] == source.Row(y / scale)[x / scale];
      }
    }
    EXPECT_TRUE(same) << "scale " << scale;
  }
}

// The 4:3 stretch: 350 rows become 480, each source row shown once or twice, in order, the
// doubled rows spread evenly (13 of every 35).
TEST(EnlargeTest, AspectStretchShowsEveryRowInOrderOnceOrTwice) {
  const IndexedImage source = NumberedRows();
  for (const int scale : {1, 2}) {
    const IndexedImage tall = Enlarge(source, {scale, true});
    ASSERT_EQ(tall.width_px, 640 * scale);
    ASSERT_EQ(tall.height_px, 480 * scale);
    std::vector<int> shown(350, 0);
    int previous = 0;
    for (int y = 0; y < tall.height_px; ++y) {
      const int row = RowNumber(tall, y, scale);
      ASSERT_LT(row, 350);
      ASSERT_GE(row, previous) << "target row " << y;
      ASSERT_LE(row, previous + 1) << "target row " << y;
      previous = row;
      ++shown[static_cast<std::size_t>(row)];
    }
    for (int start = 0; start + 35 <= 350; start += 35) {
      int extra = 0;
      for (int row = start; row < start + 35; ++row) {
        EXPECT_GE(shown[static_cast<std::size_t>(row)], scale) << "row " << row;
        EXPECT_LE(shown[static_cast<std::size_t>(row)], 2 * scale) << "row " << row;
        extra += shown[static_cast<std::size_t>(row)] - scale;
      }
      EXPECT_NEAR(extra, 13 * scale, scale) << "rows " << start << " to " << start + 34;
    }
  }
}

}  // namespace
}  // namespace wire
