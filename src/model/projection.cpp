#include "model/projection.h"

#include <cmath>

#include "model/wire_model.h"
#include "platform/runtime_error.h"

namespace wire {

Rotation Rotation::Of(Real angle_x, Real angle_y, Real angle_z) {
  return Rotation{std::cos(angle_x), std::sin(angle_x), std::cos(angle_y),
                  std::sin(angle_y), std::cos(angle_z), std::sin(angle_z)};
}

std::int32_t RoundToScreen(Real value) {
  // An overflow anywhere in the projection shows up here: infinities and NaNs propagate
  // through the sums and products, and the factors are bounded sines and cosines.
  if (!std::isfinite(value)) RunError(kErrorFloatOverflow, ErrorSite::kProjectOverflow);
  const Real rounded = std::round(value);
  if (rounded < -2147483648.0 || rounded > 2147483647.0) {
    RunError(kErrorRangeCheck, ErrorSite::kProjectRound);
  }
  return static_cast<std::int32_t>(rounded);
}

void ProjectPoint(const WireModel& model, const Rotation& r, ModelPoint& p) {
  // The signs fix which way a model turns for a growing angle.
  const Real y1 = p.Y * r.cx + p.Z * r.sx;
  const Real z1 = p.Z * r.cx - p.Y * r.sx;
  const Real x2 = p.X * r.cy + z1 * r.sy;
  const Real x3 = x2 * r.cz + y1 * r.sz;
  const Real y3 = y1 * r.cz - x2 * r.sz;
  // The box centre is formed first and the offset added to it, in this order.
  p.ScreenX = RoundToScreen((model.Left + model.Width / 2.0) + x3 * model.Scale);
  p.ScreenY = RoundToScreen((model.Top + model.Height / 2.0) + y3 * model.Scale);
}

void WireModel::Project(ModelPoint& p) const {
  ProjectPoint(*this, Rotation::Of(AngleX, AngleY, AngleZ), p);
}

}  // namespace wire
