#include "platform/machine/line_pixels.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/machine/line_clipper.h"
#include "platform/machine/short_line.h"

namespace wire {
namespace {

std::uint8_t* PixelAt(Page& page, int x, int y) {
  return page.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx + x;
}

void DrawHorizontal(Page& page, int x1, int x2, int y, std::uint8_t color) {
  if (x1 > x2) std::swap(x1, x2);
  std::memset(PixelAt(page, x1, y), color, static_cast<std::size_t>(x2 - x1 + 1));
}

void DrawVertical(Page& page, int x, int y1, int y2, std::uint8_t color) {
  if (y1 > y2) std::swap(y1, y2);
  std::uint8_t* top = PixelAt(page, x, y1);
  for (std::ptrdiff_t offset = 0; offset <= (y2 - y1) * kScreenWidthPx; offset += kScreenWidthPx) {
    top[offset] = color;
  }
}

// Where the runs of a line break. Along the major axis the line is `major` pixels long
// (offsets 0..major), across it `minor` steps (0 < minor <= major). Offset i belongs to step
// round_half_up(i * minor / major), so step k ends just before offset
// ceil((2k + 1) * major / (2 * minor)). The boundaries are stepped exactly in integers:
// `next` is the next boundary and `slack` = next * 2 * minor - (2k + 1) * major.
class RunBreaks {
 public:
  RunBreaks(int major, int minor)
      : denominator_(2 * static_cast<std::int64_t>(minor)),
        whole_(major / minor),
        rest_(2 * static_cast<std::int64_t>(major % minor)) {
    next_ = static_cast<int>((major + denominator_ - 1) / denominator_);
    slack_ = next_ * denominator_ - major;
  }

  int Next() const { return next_; }

  void Advance() {
    if (rest_ > slack_) {
      next_ += whole_ + 1;
      slack_ += denominator_ - rest_;
    } else {
      next_ += whole_;
      slack_ -= rest_;
    }
  }

 private:
  std::int64_t denominator_ = 1;
  int whole_ = 0;
  std::int64_t rest_ = 0;
  int next_ = 0;
  std::int64_t slack_ = 0;
};

// The step across the line at each offset along it, round_half_up(i * minor / major), as a
// 32.32 fixed-point sum started at one half. The slope minor / major is taken as minor times
// 2^32 / major rounded up to the next integer, so it is never too small and an exact half
// still lands on the far side; it is too large by at most minor units of 2^-32, so over a
// whole line the excess stays below 639 * 639 * 2^-32 < 1 / 1278, the least distance by which
// any other offset misses a half: the sum picks exactly the rounded pixel. A table of these
// reciprocals spares a division per line.
constexpr auto kReciprocals = [] {
  std::array<std::uint64_t, kScreenWidthPx> reciprocals{};
  for (std::size_t n = 1; n < reciprocals.size(); ++n) {
    reciprocals[n] = (std::uint64_t{1} << 32) / n + 1;
  }
  return reciprocals;
}();

// Both ends are on the screen, so 0 < minor <= major < 640.
std::uint64_t FixedSlope(int major, int minor) {
  return static_cast<std::uint64_t>(minor) * kReciprocals[static_cast<std::size_t>(major)];
}

constexpr std::uint64_t kHalf = std::uint64_t{1} << 31;

// Shallow long lines that step rows too often for runs: pixel by pixel, the row from the
// 32.32 sum above, with the row step known to the compiler, which saves an operation a pixel.
// Each round's pointer is formed afresh, so none ever points past the line's last pixel.
template <std::ptrdiff_t kRowStep>
void DrawShallowSteps(std::uint8_t* first, int dx, int rows, std::uint8_t color) {
  const std::uint64_t step = FixedSlope(dx, rows);
  auto across = [](std::uint64_t sum) { return static_cast<std::ptrdiff_t>(sum >> 32) * kRowStep; };
  const int rounds = (dx + 1) / 4;
  std::uint64_t sum = kHalf;
  for (int r = 0; r < rounds; ++r, sum += 4 * step) {
    std::uint8_t* along = first + static_cast<std::ptrdiff_t>(r) * 4;
    along[across(sum)] = color;
    along[1 + across(sum + step)] = color;
    along[2 + across(sum + 2 * step)] = color;
    along[3 + across(sum + 3 * step)] = color;
  }
  for (int i = rounds * 4; i <= dx; ++i, sum += step) first[i + across(sum)] = color;
}

// Steep long lines. The offset of pixel i from the first is i rows plus or minus
// floor(sum_i / 2^32), sum_i the 32.32 sum of DrawShallowSteps; both parts go into one 64-bit sum
// whose upper half is the whole offset, so a pixel costs an add, a shift and a store. Going
// left, the lower half holds 2^32 - 1 - sum_i, whose carry into the upper half is
// -floor(sum_i / 2^32) exactly, for a sum_i that is a whole number of 2^-32.
template <std::ptrdiff_t kColumnStep>
void DrawSteepSteps(std::uint8_t* first, int rows, int columns, std::uint8_t color) {
  constexpr std::uint64_t kRow = std::uint64_t{kScreenWidthPx} << 32;
  const std::uint64_t slope = FixedSlope(rows, columns);
  const std::uint64_t step = kColumnStep > 0 ? kRow + slope : kRow - slope;
  std::uint64_t offset = kColumnStep > 0 ? kHalf : (std::uint64_t{1} << 32) - 1 - kHalf;
  const int rounds = (rows + 1) / 4;
  for (int r = 0; r < rounds; ++r, offset += 4 * step) {
    first[offset >> 32] = color;
    first[(offset + step) >> 32] = color;
    first[(offset + 2 * step) >> 32] = color;
    first[(offset + 3 * step) >> 32] = color;
  }
  for (int i = rounds * 4; i <= rows; ++i, offset += step) first[offset >> 32] = color;
}

// Shallow lines: one horizontal run per row, each a single fill.
void DrawRuns(std::uint8_t* first, int dx, int rows, std::ptrdiff_t row_step, std::uint8_t color) {
  RunBreaks breaks(dx, rows);
  std::ptrdiff_t row = 0;
  int start = 0;
  for (int k = 0; k < rows; ++k, row += row_step) {
    const int end = breaks.Next();
    std::memset(first + row + start, color, static_cast<std::size_t>(end - start));
    start = end;
    breaks.Advance();
  }
  std::memset(first + row + start, color, static_cast<std::size_t>(dx + 1 - start));
}

// Rows between the first and the last hold `whole` or `whole` + 1 pixels, where `whole` is
// dx / rows: with kWidth <= whole < 2 * kWidth, two stores of kWidth pixels, one from each end
// of the row, cover it exactly and touch nothing else, cheaper than a fill or pixel by pixel.
// The end rows may be shorter and get a fill of their own. Row k ends before offset
// ceil((2k + 1) * dx / (2 * rows)) (see RunBreaks), which is floor(e_k) with
// e_k = (2k + 1) * dx / (2 * rows) + 1 - 1 / (2 * rows); e_k's fraction is a multiple of
// 1 / (2 * rows). The 32.32 sum below takes the start e_0 and the slope dx / rows from the
// rounded-up reciprocals, so it is never too small and too large by less than
// (1400 + 350 * 640) * 2^-32 < 1 / 700: its integer part is exactly floor(e_k), with no
// carried branch, which a predictor would miss on most rows.
template <std::size_t kWidth>
void DrawRunPairs(std::uint8_t* first, int dx, int rows, std::ptrdiff_t row_step,
                  std::uint8_t color) {
  std::array<std::uint8_t, kWidth> ink;
  ink.fill(color);
  const std::uint64_t reciprocal = kReciprocals[static_cast<std::size_t>(rows)];
  const std::uint64_t slope = static_cast<std::uint64_t>(dx) * reciprocal;
  std::uint64_t end = (static_cast<std::uint64_t>(dx + 2 * rows - 1) * reciprocal + 1) / 2;
  int start = static_cast<int>(end >> 32);
  std::memset(first, color, static_cast<std::size_t>(start));
  std::ptrdiff_t row = row_step;
  for (int k = 1; k < rows; ++k, row += row_step) {
    end += slope;
    const int stop = static_cast<int>(end >> 32);
    std::uint8_t* run = first + row + start;
    std::memcpy(run, ink.data(), kWidth);
    std::memcpy(run + (stop - start) - static_cast<std::ptrdiff_t>(kWidth), ink.data(), kWidth);
    start = stop;
  }
  std::memset(first + row + start, color, static_cast<std::size_t>(dx + 1 - start));
}

// From this many pixels per row up, a fill per row beats two stores per row.
constexpr int kMinRunForFill = 32;

// |dx| >= |dy| > 0, drawn left to right.
void DrawMostlyHorizontal(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int rows = y2 > y1 ? y2 - y1 : y1 - y2;
  const std::ptrdiff_t row_step = y2 > y1 ? kScreenWidthPx : -kScreenWidthPx;
  std::uint8_t* const first = PixelAt(page, x1, y1);
  if (dx >= kMinRunForFill * rows) return DrawRuns(first, dx, rows, row_step, color);
  if (dx >= 16 * rows) return DrawRunPairs<16>(first, dx, rows, row_step, color);
  if (dx >= 8 * rows) return DrawRunPairs<8>(first, dx, rows, row_step, color);
  if (dx >= 4 * rows) return DrawRunPairs<4>(first, dx, rows, row_step, color);
  if (dx >= 2 * rows) return DrawRunPairs<2>(first, dx, rows, row_step, color);
  if (y2 > y1) return DrawShallowSteps<kScreenWidthPx>(first, dx, rows, color);
  DrawShallowSteps<-kScreenWidthPx>(first, dx, rows, color);
}

// |dy| > |dx| > 0, drawn top to bottom.
void DrawMostlyVertical(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int columns = x2 > x1 ? x2 - x1 : x1 - x2;
  if (x2 > x1) return DrawSteepSteps<1>(PixelAt(page, x1, y1), y2 - y1, columns, color);
  DrawSteepSteps<-1>(PixelAt(page, x1, y1), y2 - y1, columns, color);
}

// A line this long is drawn by the kind of line it is: the branches to that cost less than
// its pixels save. Most lines of a model are shorter.
constexpr int kMinLongLine = kShortLineLimit;

// The long lines' way, by kind.
void DrawLongLine(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 == y2) return DrawHorizontal(page, x1, x2, y1, color);
  if (x1 == x2) return DrawVertical(page, x1, y1, y2, color);
  const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
  if (adx >= ady) return DrawMostlyHorizontal(page, x1, y1, x2, y2, color);
  DrawMostlyVertical(page, x1, y1, x2, y2, color);
}

}  // namespace

void DrawLinePixelsUnchecked(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (std::max(std::abs(x2 - x1), std::abs(y2 - y1)) >= kMinLongLine) {
    return DrawLongLine(page, x1, y1, x2, y2, color);
  }
  DrawShortLine(ShortLineOffsets(), page.data(), x1, y1, x2, y2, color);
}

void DrawLinePixels(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint8_t color) {
  // Most lines lie wholly on the screen, and clipping leaves those unchanged.
  auto on_screen = [](std::int32_t x, std::int32_t y) {
    return static_cast<std::uint32_t>(x) < kScreenWidthPx &&
           static_cast<std::uint32_t>(y) < kScreenHeightPx;
  };
  if (on_screen(x1, y1) && on_screen(x2, y2)) {
    return DrawLinePixelsUnchecked(page, x1, y1, x2, y2, color);
  }
  const std::optional<ScreenSegment> visible = ClipLine(x1, y1, x2, y2);
  if (!visible) return;
  DrawLinePixelsUnchecked(page, visible->x1, visible->y1, visible->x2, visible->y2, color);
}

}  // namespace wire
