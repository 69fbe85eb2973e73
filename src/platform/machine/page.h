#pragma once

#include <array>
#include <cstdint>

namespace wire {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 350;
inline constexpr int kPageCount = 2;

// One video page: a colour index (0-15) per pixel, row by row from the top left.
using Page = std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx>;

}  // namespace wire
