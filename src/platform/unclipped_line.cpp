#include "platform/unclipped_line.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace wire {
namespace {

std::uint8_t* PixelAt(Page& page, int x, int y) {
  return page.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx + x;
}

void FillRun(std::uint8_t* first, int length, std::uint8_t color) {
  // Short runs are the common case of a line near 45 degrees; a call to memset costs more
  // than the stores there.
  if (length <= 4) {
    for (int i = 0; i < length; ++i) first[i] = color;
  } else {
    std::memset(first, color, static_cast<std::size_t>(length));
  }
}

void DrawHorizontal(Page& page, int x1, int x2, int y, std::uint8_t color) {
  if (x1 > x2) std::swap(x1, x2);
  std::memset(PixelAt(page, x1, y), color, static_cast<std::size_t>(x2 - x1 + 1));
}

void DrawVertical(Page& page, int x, int y1, int y2, std::uint8_t color) {
  if (y1 > y2) std::swap(y1, y2);
  std::uint8_t* p = PixelAt(page, x, y1);
  for (int y = y1; y <= y2; ++y, p += kScreenWidthPx) *p = color;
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

// |dx| >= |dy| > 0: one horizontal run per row, written left to right.
void DrawMostlyHorizontal(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int rows = y2 > y1 ? y2 - y1 : y1 - y2;
  const std::ptrdiff_t row_step = y2 > y1 ? kScreenWidthPx : -kScreenWidthPx;
  RunBreaks breaks(dx, rows);
  std::uint8_t* row = PixelAt(page, x1, y1);
  int start = 0;
  for (int k = 0; k < rows; ++k, row += row_step) {
    const int end = breaks.Next();
    FillRun(row + start, end - start, color);
    start = end;
    breaks.Advance();
  }
  FillRun(row + start, dx + 1 - start, color);
}

// |dy| > |dx| > 0: one vertical run per column, written top to bottom.
void DrawMostlyVertical(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dy = y2 - y1;
  const int columns = x2 > x1 ? x2 - x1 : x1 - x2;
  const std::ptrdiff_t column_step = x2 > x1 ? 1 : -1;
  RunBreaks breaks(dy, columns);
  std::uint8_t* p = PixelAt(page, x1, y1);
  int offset = 0;
  for (int k = 0; k <= columns; ++k, p += column_step) {
    const int end = k < columns ? breaks.Next() : dy + 1;
    for (; offset < end; ++offset, p += kScreenWidthPx) *p = color;
    breaks.Advance();
  }
}

}  // namespace

void DrawUnclippedLine(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  if (y1 == y2) return DrawHorizontal(page, x1, x2, y1, color);
  if (x1 == x2) return DrawVertical(page, x1, y1, y2, color);
  const int adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int ady = y2 > y1 ? y2 - y1 : y1 - y2;
  if (adx >= ady) return DrawMostlyHorizontal(page, x1, y1, x2, y2, color);
  DrawMostlyVertical(page, x1, y1, x2, y2, color);
}

}  // namespace wire
