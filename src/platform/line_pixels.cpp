#include "platform/line_pixels.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/line_clipper.h"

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

// Pixel by pixel with no carried branch: each offset's position comes straight from the sum,
// so a run of 1 or 2 pixels costs no mispredicted loop exit. Four pixels a round keep the
// loop's own work below the cost of the stores. Each round's pointer is formed afresh, so
// none ever points past the line's last pixel.
template <std::ptrdiff_t kMajorStep, std::ptrdiff_t kMinorStep>
void DrawSteps(std::uint8_t* first, int major, int minor, std::uint8_t color) {
  const std::uint64_t step = FixedSlope(major, minor);
  auto across = [](std::uint64_t sum) {
    return static_cast<std::ptrdiff_t>(sum >> 32) * kMinorStep;
  };
  const int rounds = (major + 1) / 4;
  std::uint64_t sum = kHalf;
  for (int r = 0; r < rounds; ++r, sum += 4 * step) {
    std::uint8_t* along = first + static_cast<std::ptrdiff_t>(r) * 4 * kMajorStep;
    along[across(sum)] = color;
    along[kMajorStep + across(sum + step)] = color;
    along[2 * kMajorStep + across(sum + 2 * step)] = color;
    along[3 * kMajorStep + across(sum + 3 * step)] = color;
  }
  for (int i = rounds * 4; i <= major; ++i, sum += step) {
    first[static_cast<std::ptrdiff_t>(i) * kMajorStep + across(sum)] = color;
  }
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

// Below this many pixels per row, stepping pixel by pixel beats a fill per row.
constexpr int kMinRunForFill = 8;

// |dx| >= |dy| > 0, drawn left to right.
void DrawMostlyHorizontal(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int rows = y2 > y1 ? y2 - y1 : y1 - y2;
  const std::ptrdiff_t row_step = y2 > y1 ? kScreenWidthPx : -kScreenWidthPx;
  if (dx >= kMinRunForFill * rows)
    return DrawRuns(PixelAt(page, x1, y1), dx, rows, row_step, color);
  if (y2 > y1) return DrawSteps<1, kScreenWidthPx>(PixelAt(page, x1, y1), dx, rows, color);
  DrawSteps<1, -kScreenWidthPx>(PixelAt(page, x1, y1), dx, rows, color);
}

// |dy| > |dx| > 0, drawn top to bottom.
void DrawMostlyVertical(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int columns = x2 > x1 ? x2 - x1 : x1 - x2;
  if (x2 > x1) return DrawSteps<kScreenWidthPx, 1>(PixelAt(page, x1, y1), y2 - y1, columns, color);
  DrawSteps<kScreenWidthPx, -1>(PixelAt(page, x1, y1), y2 - y1, columns, color);
}

}  // namespace

void DrawLinePixelsUnchecked(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 == y2) return DrawHorizontal(page, x1, x2, y1, color);
  if (x1 == x2) return DrawVertical(page, x1, y1, y2, color);
  const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
  if (adx >= ady) return DrawMostlyHorizontal(page, x1, y1, x2, y2, color);
  DrawMostlyVertical(page, x1, y1, x2, y2, color);
}

void DrawLinePixels(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint8_t color) {
  const std::optional<ScreenSegment> visible = ClipLine(x1, y1, x2, y2);
  if (!visible) return;
  DrawLinePixelsUnchecked(page, visible->x1, visible->y1, visible->x2, visible->y2, color);
}

}  // namespace wire
