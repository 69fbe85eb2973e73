#include "platform/machine/line_clipper.h"

#include <utility>

#include "platform/machine/page.h"

namespace wire {
namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kTop = 4;
constexpr int kBottom = 8;

constexpr std::int64_t kMaxX = kScreenWidthPx - 1;
constexpr std::int64_t kMaxY = kScreenHeightPx - 1;

struct End {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

int OutCode(End p) {
  int code = 0;
  if (p.x < 0) code |= kLeft;
  if (p.x > kMaxX) code |= kRight;
  if (p.y < 0) code |= kTop;
  if (p.y > kMaxY) code |= kBottom;
  return code;
}

// Moves `p` onto the first edge in `code`; `other` is the far end of the segment, which is
// not beyond that edge. The new position lies between the two ends, so every later product
// of an offset and an extent stays below 2^31 * 2^32 and fits 64 bits, and an edge once
// settled stays settled: at most four moves in all.
void MoveOntoEdge(End& p, int code, End other) {
  const std::int64_t dx = other.x - p.x;
  const std::int64_t dy = other.y - p.y;
  if (code & (kLeft | kRight)) {
    const std::int64_t edge_x = (code & kLeft) ? 0 : kMaxX;
    p.y += (edge_x - p.x) * dy / dx;
    p.x = edge_x;
  } else {
    const std::int64_t edge_y = (code & kTop) ? 0 : kMaxY;
    p.x += (edge_y - p.y) * dx / dy;
    p.y = edge_y;
  }
}

}  // namespace

std::optional<ScreenSegment> ClipLine(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                      std::int32_t y2) {
  End a{x1, y1};
  End b{x2, y2};
  // Each move depends on the segment clipped so far, so the order of the ends matters; taking
  // them in a fixed order makes the result the same whichever end the caller names first.
  const bool swapped = std::pair(x1, y1) > std::pair(x2, y2);
  if (swapped) std::swap(a, b);
  for (;;) {
    const int code_a = OutCode(a);
    const int code_b = OutCode(b);
    if ((code_a | code_b) == 0) break;
    if ((code_a & code_b) != 0) return std::nullopt;
    if (code_a != 0) {
      MoveOntoEdge(a, code_a, b);
    } else {
      MoveOntoEdge(b, code_b, a);
    }
  }
  if (swapped) std::swap(a, b);
  return ScreenSegment{static_cast<std::int32_t>(a.x), static_cast<std::int32_t>(a.y),
                       static_cast<std::int32_t>(b.x), static_cast<std::int32_t>(b.y)};
}

}  // namespace wire
