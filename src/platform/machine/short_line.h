#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/machine/page.h"

namespace wire {

// A line whose longer side spans fewer pixels than this is short: most lines of a model are,
// and for them the setup costs more than the pixels.
inline constexpr int kShortLineLimit = 32;

namespace short_line_detail {

// The pixels of one short line, as offsets on the page from its end with the smaller x (y,
// for a steep line), one per offset along it; the entries past its far end repeat the far end,
// so that a line can be drawn in whole rounds.
using PixelOffsets = std::array<std::int16_t, kShortLineLimit>;

// Indexed by whether the line goes back across as it goes forwards (the signs of its dx and dy
// differ), |dx| and |dy|: every short line's pixels, worked out once rather than per line.
using OffsetTable =
    std::array<std::array<std::array<PixelOffsets, kShortLineLimit>, kShortLineLimit>, 2>;
}  // namespace short_line_detail

// Every short line's pixels, worked out at the first call: built into the program, the table
// would double its size, and the web page's.
const short_line_detail::OffsetTable& ShortLineOffsets();

namespace short_line_detail {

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
// comes first). `pixels` is the page's first pixel; `table` is ShortLineOffsets().
//
// The pixels come from the table, four a round, so a pixel costs a load and a store;
// a round may store the far end up to three times over. The end to start from is picked with
// masks, with no branch on it: from one line of a model to the next that is a coin toss.
// Inline: the lines of a model come one after another, and a call and its checks cost more
// than a short line's pixels.
inline void DrawShortLine(const short_line_detail::OffsetTable& table, std::uint8_t* pixels, int x1,
                          int y1, int x2, int y2, std::uint8_t color) {
  using namespace short_line_detail;
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int adx = std::abs(dx);
  const int ady = std::abs(dy);
  const int steep = Mask(ady > adx);
  const int major = Select(steep, ady, adx);
  const int from_second = Mask(Select(steep, dy, dx) < 0);
  const std::ptrdiff_t start =
      Select<std::ptrdiff_t>(from_second, static_cast<std::ptrdiff_t>(y2) * kScreenWidthPx + x2,
                             static_cast<std::ptrdiff_t>(y1) * kScreenWidthPx + x1);
  const std::size_t back = static_cast<std::uint32_t>(dx ^ dy) >> 31;
  const std::int16_t* const offsets =
      table[back][static_cast<std::size_t>(adx)][static_cast<std::size_t>(ady)].data();
  std::uint8_t* const first = pixels + start;
  // major + 1 pixels in rounds of four.
  const int rounds = (major + 4) / 4;
#pragma GCC unroll 1
  for (int r = 0; r < rounds; ++r) {
    const std::int16_t* const round = offsets + 4 * r;
    first[round[0]] = color;
    first[round[1]] = color;
    first[round[2]] = color;
    first[round[3]] = color;
  }
}

}  // namespace wire
