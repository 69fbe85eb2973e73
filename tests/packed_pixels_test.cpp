#include "platform/present/packed_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace wire {
namespace {

TEST(PackedPixelsTest, PacksThePaletteWhereTheShiftsSay) {
  constexpr PackedPalette argb = PackPalette({.red = 16, .green = 8, .blue = 0, .alpha = 24});
  constexpr PackedPalette rgba = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(argb[6], 0xFFAA5500u);  // brown
  EXPECT_EQ(rgba[6], 0xFF0055AAu);
  EXPECT_EQ(rgba[9], 0xFFFF5555u);  // light blue: 5555FF
  EXPECT_EQ(rgba[15], 0xFFFFFFFFu);
}

// Whatever changes from one picture to the next, the pixels end up as a plain conversion of
// the new picture gives them, and the previous picture is the new one.
TEST(PackedPixelsTest, UpdatingGivesThePlainConversionOfEveryPicture) {
  constexpr PackedPalette palette = PackPalette({.red = 0, .green = 8, .blue = 16, .alpha = 24});
  std::mt19937 random(7);
  for (const std::size_t count :
       {std::size_t{0}, std::size_t{5}, std::size_t{64}, std::size_t{1003}}) {
    std::vector<std::uint8_t> previous(count, 0);
    std::vector<std::uint32_t> out(count, palette[0]);
    std::vector<std::uint8_t> picture(count, 8);
    for (int round = 0; round < 50; ++round) {
      // Mostly the same as before, as frames are: a few pixels change, some indexes carry
      // bits above the four a colour has.
      for (int n = 0; n < 1 + round % 7 && count > 0; ++n)
        picture[random() % count] = static_cast<std::uint8_t>(random() % 40);
      UpdatePackedPixels(picture.data(), previous.data(), count, palette, out.data());
      ASSERT_EQ(previous, picture) << count;
      for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(out[i], palette[picture[i] & 0x0F]) << count << " at " << i;
    }
  }
}

}  // namespace
}  // namespace wire
