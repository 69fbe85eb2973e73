#pragma once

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
  // in p.ScreenX and p.ScreenY.
  void Place(ModelPoint& p) const;
};

// Rounds to the nearest integer, halves away from zero. A value beyond the range of reals ends
// the program with run-time error 205, a rounded value outside the 32-bit range with 207.
std::int32_t RoundToScreen(Real value);

}  // namespace wire
