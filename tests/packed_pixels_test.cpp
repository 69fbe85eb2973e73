/*
 * Checks that colours are packed into 32-bit words at the bit offset given for each channel.
 */
#include "platform/present/packed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace wire {
namespace {

TEST(PackedPixelsTest, PacksThePaletteWhereTheShiftsSay) {
  constexpr PackedPalette argb = PackPalette({.red = 16, .green = 8, .blue = 0, .alpha = 24});
  constexpr PackedPalette rgba = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(argb[6], 0xFFAA5500u);  // brown
  // The same brown with red in the low byte: AA and 00 trade places.
  EXPECT_EQ(rgba[6], 0xFF0055AAu);
  EXPECT_EQ(rgba[9], 0xFFFF5555u);  // light blue: 5555FF
  EXPECT_EQ(rgba[15], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace wire
