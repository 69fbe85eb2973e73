#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/page.h"

namespace wire {

// A line whose longer side spans fewer pixels than this is short: most lines of a model are,
// and for them the setup costs more than the pixels.
inline constexpr int kShortLineLimit = 32;

namespace short_line_detail {

// 2^32 / n rounded up to the next integer: the slope minor / major, as minor times this, is
// never too small, so an exact half still lands on the far side; it is too large by at most
// minor units of 2^-32, which over a short line stays far below the least distance by which
// any other offset misses a half.
inline constexpr auto kReciprocals = [] {
  std::array<std::uint64_t, kShortLineLimit> reciprocals{};
  for (std::size_t n = 1; n < reciprocals.size(); ++n) {
    reciprocals[n] = (std::uint64_t{1} << 32) / n + 1;
  }
  return reciprocals;
}();

inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;
// Walking from the end that does not own the exact halves, the sum starts this much below one
// half, so that a half rounds back towards that end. It is below the least distance
// (1 / (2 * 31)) by which any offset misses a half, and above the slope's excess.
inline constexpr std::uint64_t kBelowHalf = std::uint64_t{1} << 20;

// All ones when `condition` holds, else zero.
inline int Mask(bool condition) {
  return -static_cast<int>(condition);
}

// `if_set` where `mask` is all ones, `if_clear` where it is zero, with no branch: the compiler
// makes branches of conditional expressions, and the kind of a line is a coin toss to them.
template <typename T>
T Select(int mask, T if_set, T if_clear) {
  return if_clear ^ ((if_set ^ if_clear) & static_cast<T>(mask));
}

}  // namespace short_line_detail

// Draws the line from (x1, y1) to (x2, y2), both on the screen and less than kShortLineLimit
// apart along either axis, with the pixels line_pixels.h names for it (the same whichever end
// comes first). `pixels` is the page's first pixel.
//
// The line is walked from both ends at once, two pixels from each a round, until the walks
// meet: no leftover pixels to branch over, at the price of drawing up to three of them twice.
// At offset i from an end the pixel across is round(i * minor / major) from it, stepped as a
// 32.32 sum; the kind of line only picks the steps, with no branch on it, since from one line
// of a model to the next the kind is a coin toss. Inline: the lines of a model come one after
// another, and a call and its checks cost more than a short line's pixels.
inline void DrawShortLine(std::uint8_t* pixels, int x1, int y1, int x2, int y2,
                          std::uint8_t color) {
  using namespace short_line_detail;
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int adx = std::abs(dx);
  const int ady = std::abs(dy);
  const int steep = Mask(ady > adx);
  const int major = Select(steep, ady, adx);
  const int minor = Select(steep, adx, ady);
  const std::ptrdiff_t x_step = (dx >> 31) | 1;
  const std::ptrdiff_t y_step = static_cast<std::ptrdiff_t>((dy >> 31) | 1) * kScreenWidthPx;
  // A single pixel stays where it is.
  const std::ptrdiff_t major_step = Select(steep, y_step, x_step) & Mask(major != 0);
  const std::ptrdiff_t minor_step = Select(steep, x_step, y_step);
  const std::uint64_t step =
      static_cast<std::uint64_t>(minor) * kReciprocals[static_cast<std::size_t>(major)];
  // Exact halves belong to the end with the smaller x (y, for a steep line): the end from
  // which the walk goes forwards.
  const std::uint64_t first_start = kHalf - (kBelowHalf & Mask(major_step < 0));
  const std::uint64_t last_start = kHalf - (kBelowHalf & Mask(major_step > 0));
  std::uint8_t* const first = pixels + static_cast<std::ptrdiff_t>(y1) * kScreenWidthPx + x1;
  std::uint8_t* const last = pixels + static_cast<std::ptrdiff_t>(y2) * kScreenWidthPx + x2;
  auto across = [minor_step](std::uint64_t sum) {
    return static_cast<std::ptrdiff_t>(sum >> 32) * minor_step;
  };
  // Round r draws offsets 2r and 2r + 1 from each end; (major + 4) / 4 rounds meet in the
  // middle and never pass the other end.
  const int rounds = (major + 4) / 4;
  // Rolled up: the lines are short, and unrolled rounds run out of registers.
  std::uint64_t from_first = first_start;
  std::uint64_t from_last = last_start;
#pragma GCC unroll 1
  for (int r = 0; r < rounds; ++r, from_first += 2 * step, from_last += 2 * step) {
    const std::ptrdiff_t along = 2 * static_cast<std::ptrdiff_t>(r) * major_step;
    std::uint8_t* const ahead = first + along;
    std::uint8_t* const behind = last - along;
    ahead[across(from_first)] = color;
    ahead[major_step + across(from_first + step)] = color;
    behind[-across(from_last)] = color;
    behind[-major_step - across(from_last + step)] = color;
  }
}

}  // namespace wire
