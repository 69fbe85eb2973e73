#pragma once

#include "model/line_list.h"
#include "model/point_list.h"
#include "model/real.h"

namespace wire {

class Graphics;

// A wireframe model: numbered points, edges between them, and how it is shown and moved.
// Fields are public: the demo sets Step, Scale and LineColor directly after construction.
// The model knows nothing of files: the loader (model_loader.h) fills it.
class WireModel {
 public:
  // An empty model with the box (0, 0, 0, 0).
  WireModel() = default;
  // Init: the defaults and the screen box; LoadModel then reads the model's file.
  WireModel(Integer left, Integer top, Integer width, Integer height);

  WireModel(const WireModel&) = delete;
  WireModel& operator=(const WireModel&) = delete;
  WireModel(WireModel&&) = default;
  WireModel& operator=(WireModel&&) = default;

  void SetWindow(Integer left, Integer top, Integer width, Integer height);
  void SetAngles(Real ax, Real ay, Real az);
  // Releases every point and line; angles, motion, switches and colours stay.
  void Clear();
  // The first point with `number`; else the last point; nullptr when there are no points.
  ModelPoint* FindPoint(Integer number) const;

  // Advances the motion by one frame.
  void Turn();
  // Computes p.ScreenX and p.ScreenY.
  void Project(ModelPoint& p) const;
  // Projects every point and draws the model on the graphics system's drawing page.
  void Draw(Graphics& graphics);
  // Projects every point, as Draw does, with the same run-time errors, and draws nothing.
  void PlacePoints();

  PointList Points;
  LineList Lines;
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  Real AngleX = 0;
  Real AngleY = 0;
  Real AngleZ = 0;
  Real Scale = 1.0;
  Real Step = 0.05;
  bool ShowPoints = false;
  bool ShowLines = true;
  ColorIndex PointColor = 15;
  ColorIndex LineColor = 15;
  Real Phase = 0;
};

}  // namespace wire
