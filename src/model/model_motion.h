#pragma once

#include "model/real.h"
#include "model/wire_model.h"

namespace wire {

// Where a model is in its tumble: all that Turn changes. A model read again takes the motion
// of the one it replaces, so that an edit does not start the tumble again.
struct ModelMotion {
  Real angle_x = 0;
  Real angle_y = 0;
  Real angle_z = 0;
  Real phase = 0;
};

inline ModelMotion MotionOf(const WireModel& model) {
  return {model.AngleX, model.AngleY, model.AngleZ, model.Phase};
}

inline void SetMotion(WireModel& model, const ModelMotion& motion) {
  model.SetAngles(motion.angle_x, motion.angle_y, motion.angle_z);
  model.Phase = motion.phase;
}

}  // namespace wire
