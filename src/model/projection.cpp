#include "model/projection.h"

#include <cmath>

#include "model/model_error_sites.h"

namespace wire {

Rotation Rotation::Of(Real angle_x, Real angle_y, Real angle_z) {
  return Rotation{std::cos(angle_x), std::sin(angle_x), std::cos(angle_y),
                  std::sin(angle_y), std::cos(angle_z), std::sin(angle_z)};
}

namespace {

// A sum in the projection that leaves the range of reals is an overflow, even though a double
// would hold it. Products need no check of their own: their factors are sines and cosines, and
// a scale product is checked as the sum it becomes part of.
Real InRange(Real value) {
  return CheckedReal(value, error_site::kProjectOverflow);
}

}  // namespace

std::int32_t RoundToScreen(Real value) {
  InRange(value);
  // Halves away from zero, without a library call. Below 2^52 the cast truncates exactly and
  // the remainder is exact too, so comparing it with one half decides; above, every double is
  // a whole number already.
  Real rounded = value;
  if (std::fabs(value) < 4503599627370496.0) {
    const auto truncated = static_cast<Real>(static_cast<std::int64_t>(value));
    const Real rest = value - truncated;
    // Compared as numbers rather than branched on: which way a point rounds is a coin toss
    // from one point to the next, and a mispredicted branch costs more than the sum.
    rounded = truncated + static_cast<Real>(rest >= 0.5) - static_cast<Real>(rest <= -0.5);
  }
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    throw RunError(kErrorRangeCheck, error_site::kProjectRound);
  }
  return static_cast<std::int32_t>(rounded);
}

namespace {

bool IsSineOrCosine(Real value) {
  return std::fabs(value) <= 1;
}

// With sines and cosines of at most 1, every sum and product of PlaceChecked is at most
// |X| + |Y| + |Z| = S (for y1, z1 and x2) or 2S (x3, y3), and the offsets at most 2S|scale|,
// each times a rounding factor below 1 + 2^-49. Below the limit, 4S max(1, |scale|) stays
// within the range of reals and |centre| + 4S|scale| below half of kNoRangeCheck: that
// leaves room for all the roundings, of S itself too, so no check can fail and both
// positions round as RoundSmall rounds them. NaN anywhere gives the limit 0.
Real PlainLimit(const ScreenPlacement& placement) {
  using projection_detail::kNoRangeCheck;
  const Rotation& r = placement.rotation;
  const bool turns = IsSineOrCosine(r.cx) && IsSineOrCosine(r.sx) && IsSineOrCosine(r.cy) &&
                     IsSineOrCosine(r.sy) && IsSineOrCosine(r.cz) && IsSineOrCosine(r.sz);
  const Real scale = std::fabs(placement.scale);
  const Real centre = std::fmax(std::fabs(placement.centre_x), std::fabs(placement.centre_y));
  if (!turns || !(scale <= kRealMax) || !(centre < kNoRangeCheck / 4)) return 0;
  const Real growth = 4 * std::fmax(1, scale);
  return std::fmin(kRealMax / growth, (kNoRangeCheck / 2 - centre) / growth);
}

}  // namespace

ScreenPlacement ScreenPlacement::Of(Real angle_x, Real angle_y, Real angle_z, Real scale,
                                    Integer left, Integer top, Integer width, Integer height) {
  // The box centre is formed first and each point's offset added to it later, in this order.
  ScreenPlacement placement{Rotation::Of(angle_x, angle_y, angle_z), scale, left + width / 2.0,
                            top + height / 2.0};
  placement.plain_limit = PlainLimit(placement);
  return placement;
}

void ScreenPlacement::PlaceChecked(ModelPoint& p) const {
  const Rotation& r = rotation;
  // The signs fix which way a model turns for a growing angle.
  const Real y1 = InRange(p.Y * r.cx + p.Z * r.sx);
  const Real z1 = InRange(p.Z * r.cx - p.Y * r.sx);
  const Real x2 = InRange(p.X * r.cy + z1 * r.sy);
  const Real x3 = InRange(x2 * r.cz + y1 * r.sz);
  const Real y3 = InRange(y1 * r.cz - x2 * r.sz);
  p.ScreenX = RoundToScreen(centre_x + InRange(x3 * scale));
  p.ScreenY = RoundToScreen(centre_y + InRange(y3 * scale));
}

}  // namespace wire
