#include "platform/machine/line_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <type_traits>

#include "platform/machine/line_clipper.h"

namespace wire {
namespace {

// `if_set` where `mask` is all ones, `if_clear` where it is zero, with no branch: which way a
// line goes is a coin toss from one line of a model to the next.
int Select(int mask, int if_set, int if_clear) {
  return if_clear ^ ((if_set ^ if_clear) & mask);
}

// Every line: pixel i along its longer axis (`along` apart) lies floor(s_i) steps across it
// (`across` apart, `back` when the line goes back across as it goes on), s_i = 1/2 + i * slope
// in 32.32 fixed point. The slope, minor / major rounded up, is too large by less than 2^-32 a
// step: over a line that stays below 1/1278, the least by which i * minor / major + 1/2 can
// miss a whole number, so floor(s_i) is exactly the nearest step, an exact half going on. Going
// back, the sum is kept as 2^32 - 1 - s_i, whose whole part is -floor(s_i). Four pixels a round;
// the last round ends at the far end, redrawing up to three.
template <typename Along, typename Across>
void DrawSteps(std::uint8_t* first, int major, int minor, bool back, Along along, Across across,
               std::uint8_t color) {
  const std::uint64_t slope =
      (static_cast<std::uint64_t>(minor) << 32) / static_cast<std::uint32_t>(major | (major == 0)) +
      1;
  const std::int64_t step =
      back ? -static_cast<std::int64_t>(slope) : static_cast<std::int64_t>(slope);
  const std::int64_t start = back ? (std::int64_t{1} << 31) - 1 : std::int64_t{1} << 31;
  auto pixel = [&](std::uint8_t* along_line, std::int64_t sum) -> std::uint8_t& {
    return along_line[(sum >> 32) * across];
  };
  std::int64_t sum = start;
  std::uint8_t* along_line = first;
  for (int i = 0; i + 4 <= major; i += 4, sum += 4 * step, along_line += 4 * along) {
    pixel(along_line, sum) = color;
    pixel(along_line + along, sum + step) = color;
    pixel(along_line + 2 * along, sum + 2 * step) = color;
    pixel(along_line + 3 * along, sum + 3 * step) = color;
  }
  const int last = major > 3 ? major - 3 : 0;
  for (int k = 0; k < 4; ++k) {
    const int i = std::min(last + k, major);
    pixel(first + i * along, start + i * step) = color;
  }
}

template <std::ptrdiff_t kStep>
using Constant = std::integral_constant<std::ptrdiff_t, kStep>;

// From this length on, a line is drawn with its steps known to the compiler: the branch to
// them costs less than its pixels save (drawing_bench's DrawLine500: 38 us against 46).
constexpr int kMinLongLine = 32;

}  // namespace

void DrawLinePixelsUnchecked(Page& page, int x1, int y1, int x2, int y2, std::uint8_t color) {
  // Drawn from the end with the smaller coordinate along the longer axis.
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int adx = std::abs(dx);
  const int ady = std::abs(dy);
  const int steep = -static_cast<int>(ady > adx);
  const int from_second = Select(steep, dy, dx) >> 31;
  const bool back = (dx ^ dy) < 0;
  std::uint8_t* const first =
      page.data() + Select(from_second, y2 * kScreenWidthPx + x2, y1 * kScreenWidthPx + x1);
  const int major = Select(steep, ady, adx);
  const int minor = Select(steep, adx, ady);
  if (major < kMinLongLine) {
    const std::ptrdiff_t along = Select(steep, kScreenWidthPx, 1);
    return DrawSteps(first, major, minor, back, along, kScreenWidthPx + 1 - along, color);
  }
  if (steep) {
    return DrawSteps(first, major, minor, back, Constant<kScreenWidthPx>{}, Constant<1>{}, color);
  }
  DrawSteps(first, major, minor, back, Constant<1>{}, Constant<kScreenWidthPx>{}, color);
}

void DrawLinePixels(Page& page, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint8_t color) {
  // Most lines lie wholly on the screen, and clipping leaves those unchanged.
  if (OnScreen(x1, y1) && OnScreen(x2, y2)) {
    return DrawLinePixelsUnchecked(page, x1, y1, x2, y2, color);
  }
  const std::optional<ScreenSegment> visible = ClipLine(x1, y1, x2, y2);
  if (!visible) return;
  DrawLinePixelsUnchecked(page, visible->x1, visible->y1, visible->x2, visible->y2, color);
}

}  // namespace wire
