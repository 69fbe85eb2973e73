#include <cmath>

#include "model/wire_model.h"
#include "platform/graphics.h"

namespace wire {

// Placeholder until projection lands.
void WireModel::Project(ModelPoint& p) const {
  p.ScreenX = static_cast<std::int32_t>(std::lround(Left + Width / 2.0 + p.X * Scale));
  p.ScreenY = static_cast<std::int32_t>(std::lround(Top + Height / 2.0 + p.Y * Scale));
}

void WireModel::Draw(Graphics& graphics) {
  for (ModelPoint& p : Points) {
    Project(p);
    if (ShowPoints) graphics.PlotPixel(p.ScreenX, p.ScreenY, PointColor);
  }
  if (!ShowLines) return;
  for (const ModelLine& line : Lines) {
    graphics.SetDrawColor(LineColor);
    graphics.DrawLine(line.From->ScreenX, line.From->ScreenY, line.To->ScreenX, line.To->ScreenY);
  }
}

}  // namespace wire
