/*
 * Repacks only blocks whose indexes differ from `previous`, then updates it, so `out` must still
 * hold the pixels of the last call.
 */
#include "platform/present/packed_pixels.h"

#include <cstring>

namespace wire {

void UpdatePackedPixels(const std::uint8_t* indexes, std::uint8_t* previous, std::size_t count,
                        const PackedPalette& palette, std::uint32_t* out) {
  constexpr std::size_t kBlock = 8;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    if (std::memcmp(indexes + i, previous + i, kBlock) == 0) continue;
    for (std::size_t k = i; k < i + kBlock; ++k) out[k] = palette[indexes[k] & 0x0F];
    std::memcpy(previous + i, indexes + i, kBlock);
  }
  // The tail, under eight pixels, is rewritten without comparing.
  for (; i < count; ++i) {
    out[i] = palette[indexes[i] & 0x0F];
    previous[i] = indexes[i];
  }
}

}  // namespace wire
