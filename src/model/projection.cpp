#include "model/projection.h"

#include <cmath>

#include "model/model_error_sites.h"

namespace wire {

Rotation Rotation::Of(Real angle_x, Real angle_y, Real angle_z) {
  return Rotation{std::cos(angle_x), std::sin(angle_x), std::cos(angle_y),
                  std::sin(angle_y), std::cos(angle_z), std::sin(angle_z)};
}

namespace {

// The checks of a point that may fail one. A sum in the projection that leaves the range of
// reals is an overflow, even though a double would hold it. Products need no check of their
// own: their factors are sines and cosines, and a scale product is checked as the sum it
// becomes part of. A position that would round outside 32 bits is a range error.
struct EveryCheck {
  static Real Sum(Real value) { return CheckedReal(value, error_site::kProjectOverflow); }
  static void Rounds(Real value) {
    if (!(value > -2147483648.5 && value < 2147483647.5)) {
      throw RunError(kErrorRangeCheck, error_site::kProjectRound);
    }
  }
};

}  // namespace

std::int32_t RoundToScreen(Real value) {
  return projection_detail::RoundWith<EveryCheck>(value);
}

namespace {

bool IsSineOrCosine(Real value) {
  return std::fabs(value) <= 1;
}

// With sines and cosines of at most 1, every sum and product of PlaceChecked is at most
// |X| + |Y| + |Z| = S (for y1, z1 and x2) or 2S (x3, y3), and the offsets at most 2S|scale|,
// each times a rounding factor below 1 + 2^-49. Below the limit, 4S max(1, |scale|) stays
// within the range of reals and |centre| + 4S|scale| below half of kNoRangeCheck: that
// leaves room for all the roundings, of S itself too, so no check can fail and NoChecks
// places the point as EveryCheck would. NaN anywhere gives the limit 0.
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
  PlaceWith<EveryCheck>(p);
}

}  // namespace wire
