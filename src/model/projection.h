#pragma once

#include <cmath>
#include <cstdint>

#include "model/model_point.h"
#include "model/real.h"

namespace wire {

// The cosines and sines of a model's three angles, computed once for all the points of a
// frame; they give the same positions as computing them again for every point.
struct Rotation {
  Real cx = 1;
  Real sx = 0;
  Real cy = 1;
  Real sy = 0;
  Real cz = 1;
  Real sz = 0;

  static Rotation Of(Real angle_x, Real angle_y, Real angle_z);
};

// How a model's points land on the screen in one frame: its rotation, its scale and the
// centre of its box.
struct ScreenPlacement {
  Rotation rotation;
  Real scale = 1;
  Real centre_x = 0;
  Real centre_y = 0;

  static ScreenPlacement Of(Real angle_x, Real angle_y, Real angle_z, Real scale, Integer left,
                            Integer top, Integer width, Integer height);

  // Rotates `p`, scales it, places it relative to the centre and stores the rounded position
  // in p.ScreenX and p.ScreenY. Inline, with the checks of every step folded into one test
  // that nearly every point passes; a point that fails it is placed again by PlaceChecked,
  // which raises the run-time error the steps raise, in their order.
  void Place(ModelPoint& p) const;

  // Place step by step, each step checked as it is computed.
  void PlaceChecked(ModelPoint& p) const;
};

namespace projection_detail {

// Below this magnitude a value rounds into the 32-bit range, and its truncation fits too.
inline constexpr Real kNoRangeCheck = 2147483647.0;

// RoundToScreen for a magnitude below kNoRangeCheck, where neither of its errors can arise.
inline std::int32_t RoundSmall(Real value) {
  const std::int32_t truncated = static_cast<std::int32_t>(value);
  const Real rest = value - static_cast<Real>(truncated);
  return truncated + static_cast<std::int32_t>(rest >= 0.5) -
         static_cast<std::int32_t>(rest <= -0.5);
}

}  // namespace projection_detail

inline void ScreenPlacement::Place(ModelPoint& p) const {
  using projection_detail::kNoRangeCheck;
  const Rotation& r = rotation;
  // The same sums and products as PlaceChecked, in the same order.
  const Real y1 = p.Y * r.cx + p.Z * r.sx;
  const Real z1 = p.Z * r.cx - p.Y * r.sx;
  const Real x2 = p.X * r.cy + z1 * r.sy;
  const Real x3 = x2 * r.cz + y1 * r.sz;
  const Real y3 = y1 * r.cz - x2 * r.sz;
  const Real offset_x = x3 * scale;
  const Real offset_y = y3 * scale;
  const Real screen_x = centre_x + offset_x;
  const Real screen_y = centre_y + offset_y;
  // A sum of magnitudes is at least each of them, and NaN when any is: within the range of
  // reals, none is beyond it. Positions below kNoRangeCheck are within that range as well.
  const Real size = std::fabs(y1) + std::fabs(z1) + std::fabs(x2) + std::fabs(x3) + std::fabs(y3) +
                    std::fabs(offset_x) + std::fabs(offset_y);
  const bool plain = (size <= kRealMax) & (std::fabs(screen_x) < kNoRangeCheck) &
                     (std::fabs(screen_y) < kNoRangeCheck);
  if (!plain) [[unlikely]] {
    PlaceChecked(p);
    return;
  }
  p.ScreenX = projection_detail::RoundSmall(screen_x);
  p.ScreenY = projection_detail::RoundSmall(screen_y);
}

// Rounds to the nearest integer, halves away from zero. A value beyond the range of reals ends
// the program with run-time error 205, a rounded value outside the 32-bit range with 207.
std::int32_t RoundToScreen(Real value);

}  // namespace wire
