#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/machine/page.h"

namespace wire {

// A row of a page read eight pixels at a time, one 64-bit word each, as the change finders
// compare pages: pixel k of a word is its byte k on this little-endian machine.
inline constexpr int kWordPx = sizeof(std::uint64_t);
inline constexpr int kRowWords = kScreenWidthPx / kWordPx;
static_assert(kScreenWidthPx % kWordPx == 0, "a row is whole 64-bit words");

// Word `word` of the row that starts at `row`.
inline std::uint64_t WordAt(const std::uint8_t* row, int word) {
  std::uint64_t value = 0;
  std::memcpy(&value, row + static_cast<std::ptrdiff_t>(word) * kWordPx, sizeof value);
  return value;
}

}  // namespace wire
