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
  // A point whose |X| + |Y| + |Z| is below this passes every check of PlaceChecked (see Of);
  // zero, so that every point is checked, unless Of works it out.
  Real plain_limit = 0;

  static ScreenPlacement Of(Real angle_x, Real angle_y, Real angle_z, Real scale, Integer left,
                            Integer top, Integer width, Integer height);

  // Rotates `p`, scales it, places it relative to the centre and stores the rounded position
  // in p.ScreenX and p.ScreenY. Inline and unchecked for a point below plain_limit, where no
  // step can fail; any other is placed by PlaceChecked, which raises the run-time error the
  // steps raise, in their order.
  void Place(ModelPoint& p) const;

  // Place step by step, each step checked as it is computed.
  void PlaceChecked(ModelPoint& p) const;

  // The placement itself, written once; `Checks` are the checks of its steps: Sum(value) of
  // each sum, Rounds(value) before a position is rounded.
  template <typename Checks>
  void PlaceWith(ModelPoint& p) const;
};

namespace projection_detail {

// Below this magnitude a value rounds into the 32-bit range, and its truncation fits too.
inline constexpr Real kNoRangeCheck = 2147483647.0;

// The checks of a point that cannot fail any: none.
struct NoChecks {
  static Real Sum(Real value) { return value; }
  static void Rounds(Real /*value*/) {}
};

// Rounds to the nearest integer, halves away from zero, without a library call: once
// Checks::Rounds has let the value through, it is below 2^31 in magnitude, where the cast
// truncates exactly and the remainder is exact too. Compared as numbers rather than branched
// on: which way a point rounds is a coin toss from one point to the next.
template <typename Checks>
std::int32_t RoundWith(Real value) {
  Checks::Rounds(Checks::Sum(value));
  const auto truncated = static_cast<std::int32_t>(value);
  const Real rest = value - static_cast<Real>(truncated);
  return truncated + static_cast<std::int32_t>(rest >= 0.5) -
         static_cast<std::int32_t>(rest <= -0.5);
}

}  // namespace projection_detail

template <typename Checks>
void ScreenPlacement::PlaceWith(ModelPoint& p) const {
  const Rotation& r = rotation;
  // The signs fix which way a model turns for a growing angle.
  const Real y1 = Checks::Sum(p.Y * r.cx + p.Z * r.sx);
  const Real z1 = Checks::Sum(p.Z * r.cx - p.Y * r.sx);
  const Real x2 = Checks::Sum(p.X * r.cy + z1 * r.sy);
  const Real x3 = Checks::Sum(x2 * r.cz + y1 * r.sz);
  const Real y3 = Checks::Sum(y1 * r.cz - x2 * r.sz);
  p.ScreenX = projection_detail::RoundWith<Checks>(centre_x + Checks::Sum(x3 * scale));
  p.ScreenY = projection_detail::RoundWith<Checks>(centre_y + Checks::Sum(y3 * scale));
}

inline void ScreenPlacement::Place(ModelPoint& p) const {
  if (!(std::fabs(p.X) + std::fabs(p.Y) + std::fabs(p.Z) < plain_limit)) [[unlikely]] {
    PlaceChecked(p);
    return;
  }
  PlaceWith<projection_detail::NoChecks>(p);
}

// Rounds as Place rounds a position. A value beyond the range of reals is run-time error 205,
// a rounded value outside the 32-bit range 207.
std::int32_t RoundToScreen(Real value);

}  // namespace wire
