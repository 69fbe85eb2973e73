/*
 * Advances the motion by one frame, moving the angles by the sine and cosine of a Phase that grows
 * by 0.01.
 */
#include <cmath>

#include "model/wire_model.h"

namespace wire {

void WireModel::Turn() {
  Phase = CheckedReal(Phase + 0.01, ErrorSite::kTurnOverflow);
  const Real d1 = std::sin(Phase) * Step;
  const Real d2 = std::cos(Phase) * Step;
  SetAngles(CheckedReal(AngleX + d1, ErrorSite::kTurnOverflow),
            CheckedReal(AngleY + d2, ErrorSite::kTurnOverflow),
            CheckedReal(((d1 + d2) * 0.5) + AngleZ, ErrorSite::kTurnOverflow));
}

}  // namespace wire
