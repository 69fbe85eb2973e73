#include "platform/machine/short_line.h"

#include <memory>

namespace wire::short_line_detail {
namespace {

// Offset i along the line lies round(i * minor / major) across it, an exact half going away
// from the starting end: the rule of line_pixels.h, in integers.
PixelOffsets OffsetsOf(bool back, int adx, int ady) {
  const bool steep = ady > adx;
  const int major = steep ? ady : adx;
  const int minor = steep ? adx : ady;
  const int across_sign = back ? -1 : 1;
  PixelOffsets offsets{};
  for (int i = 0; i < kShortLineLimit; ++i) {
    const int along = i < major ? i : major;
    const int across = major == 0 ? 0 : (2 * along * minor + major) / (2 * major) * across_sign;
    const int offset = steep ? along * kScreenWidthPx + across : along + across * kScreenWidthPx;
    offsets[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(offset);
  }
  return offsets;
}

// Aligned so that each line's offsets take one cache line.
struct alignas(64) AlignedTable {
  OffsetTable table;
};

std::unique_ptr<const AlignedTable> MakeOffsetTable() {
  auto aligned = std::make_unique<AlignedTable>();
  for (int back = 0; back < 2; ++back) {
    for (int adx = 0; adx < kShortLineLimit; ++adx) {
      for (int ady = 0; ady < kShortLineLimit; ++ady) {
        aligned->table[static_cast<std::size_t>(back)][static_cast<std::size_t>(adx)]
                      [static_cast<std::size_t>(ady)] = OffsetsOf(back != 0, adx, ady);
      }
    }
  }
  return aligned;
}

}  // namespace
}  // namespace wire::short_line_detail

namespace wire {

const short_line_detail::OffsetTable& ShortLineOffsets() {
  static const std::unique_ptr<const short_line_detail::AlignedTable> aligned =
      short_line_detail::MakeOffsetTable();
  return aligned->table;
}

}  // namespace wire
