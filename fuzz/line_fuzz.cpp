// Arbitrary line ends through the clipper and the line drawing, on a page between two guard
// bands: a write outside the page, a pixel outside the clipped segment, a wrong pixel count or
// a line that depends on which end comes first is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/machine/line_clipper.h"
#include "platform/machine/line_pixels.h"
#include "platform/machine/page.h"

namespace {

constexpr std::size_t kGuardBytes = 4096;
constexpr std::uint8_t kGuard = 0xA5;

// No padding between the members: they are all byte arrays.
struct GuardedPage {
  std::array<std::uint8_t, kGuardBytes> before;
  wire::Page page;
  std::array<std::uint8_t, kGuardBytes> after;

  void Reset() {
    before.fill(kGuard);
    page.fill(0);
    after.fill(kGuard);
  }
  bool GuardsIntact() const {
    const auto intact = [](std::uint8_t b) { return b == kGuard; };
    return std::all_of(before.begin(), before.end(), intact) &&
           std::all_of(after.begin(), after.end(), intact);
  }
};
static_assert(sizeof(GuardedPage) == 2 * kGuardBytes + sizeof(wire::Page));

// Ends near the screen most of the time, anywhere in 32 bits otherwise.
std::int32_t Coordinate(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeIntegral<std::int32_t>();
  return input.ConsumeIntegralInRange<std::int32_t>(-2000, 2000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two pages of 224 KB each: kept between runs, not on the stack.
  static const auto forward = std::make_unique<GuardedPage>();
  static const auto backward = std::make_unique<GuardedPage>();
  FuzzedDataProvider input(data, size);
  const std::int32_t x1 = Coordinate(input);
  const std::int32_t y1 = Coordinate(input);
  const std::int32_t x2 = Coordinate(input);
  const std::int32_t y2 = Coordinate(input);
  const auto color = input.ConsumeIntegralInRange<std::uint8_t>(1, 15);

  forward->Reset();
  backward->Reset();
  wire::DrawLinePixels(forward->page, x1, y1, x2, y2, color);
  wire::DrawLinePixels(backward->page, x2, y2, x1, y1, color);
  if (!forward->GuardsIntact() || !backward->GuardsIntact()) __builtin_trap();
  if (forward->page != backward->page) __builtin_trap();

  const std::optional<wire::ScreenSegment> segment = wire::ClipLine(x1, y1, x2, y2);
  std::size_t lit = 0;
  for (int y = 0; y < wire::kScreenHeightPx; ++y) {
    for (int x = 0; x < wire::kScreenWidthPx; ++x) {
      const std::uint8_t pixel =
          forward->page[static_cast<std::size_t>(y) * wire::kScreenWidthPx + x];
      if (pixel == 0) continue;
      if (pixel != color || !segment) __builtin_trap();
      if (x < std::min(segment->x1, segment->x2) || x > std::max(segment->x1, segment->x2) ||
          y < std::min(segment->y1, segment->y2) || y > std::max(segment->y1, segment->y2)) {
        __builtin_trap();
      }
      ++lit;
    }
  }
  // One pixel per column, or per row for a steep line.
  const std::size_t expected =
      segment ? static_cast<std::size_t>(std::max(std::abs(segment->x2 - segment->x1),
                                                  std::abs(segment->y2 - segment->y1))) +
                    1
              : 0;
  if (lit != expected) __builtin_trap();
  return 0;
}
