#include "model/projection.h"

#include <cmath>

#include "model/wire_model.h"
#include "platform/runtime_error.h"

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
  return CheckedReal(value, ErrorSite::kProjectOverflow);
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
    rounded = rest >= 0.5 ? truncated + 1 : rest <= -0.5 ? truncated - 1 : truncated;
  }
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    RunError(kErrorRangeCheck, ErrorSite::kProjectRound);
  }
  return static_cast<std::int32_t>(rounded);
}

void ProjectPoint(const WireModel& model, const Rotation& r, ModelPoint& p) {
  // The signs fix which way a model turns for a growing angle.
  const Real y1 = InRange(p.Y * r.cx + p.Z * r.sx);
  const Real z1 = InRange(p.Z * r.cx - p.Y * r.sx);
  const Real x2 = InRange(p.X * r.cy + z1 * r.sy);
  const Real x3 = InRange(x2 * r.cz + y1 * r.sz);
  const Real y3 = InRange(y1 * r.cz - x2 * r.sz);
  // The box centre is formed first and the offset added to it, in this order.
  p.ScreenX = RoundToScreen((model.Left + model.Width / 2.0) + InRange(x3 * model.Scale));
  p.ScreenY = RoundToScreen((model.Top + model.Height / 2.0) + InRange(y3 * model.Scale));
}

void WireModel::Project(ModelPoint& p) const {
  ProjectPoint(*this, Rotation::Of(AngleX, AngleY, AngleZ), p);
}

}  // namespace wire
