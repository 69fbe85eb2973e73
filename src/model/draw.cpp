#include "model/projection.h"
#include "model/wire_model.h"
#include "platform/graphics.h"

namespace wire {

void WireModel::Draw(Graphics& graphics) {
  // Every point is placed before any line is drawn, so each line joins this frame's positions.
  const Rotation rotation = Rotation::Of(AngleX, AngleY, AngleZ);
  for (ModelPoint& p : Points) {
    ProjectPoint(*this, rotation, p);
    if (ShowPoints) graphics.PlotPixel(p.ScreenX, p.ScreenY, PointColor);
  }
  if (!ShowLines) return;
  for (const ModelLine& line : Lines) {
    graphics.SetDrawColor(LineColor);
    graphics.DrawLine(line.From->ScreenX, line.From->ScreenY, line.To->ScreenX, line.To->ScreenY);
  }
}

}  // namespace wire
