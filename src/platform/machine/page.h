#pragma once

#include <array>
#include <cstdint>

namespace wire {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 350;
inline constexpr int kPageCount = 2;

// One video page: a colour index (0-15) per pixel, row by row from the top left.
using Page = std::array<std::uint8_t, kScreenWidthPx * kScreenHeightPx>;

// Whether (x, y) is a pixel of the page: one unsigned comparison per axis.
constexpr bool OnScreen(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(x) < kScreenWidthPx &&
         static_cast<std::uint32_t>(y) < kScreenHeightPx;
}

}  // namespace wire
