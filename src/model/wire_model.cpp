/*
 * Holds a wireframe's box and angles, turns it and draws it. Drawing gathers the current angles,
 * scale and box into one ScreenPlacement, writes screen positions into the points themselves, then
 * joins them through the point pointers that each line holds. A change to the angles or the box
 * therefore shows only once the points have been placed again.
 */
#include "model/wire_model.h"

#include <cmath>

#include "model/model_error_sites.h"
#include "model/projection.h"
#include "platform/machine/graphics.h"
#include "platform/machine/line_pen.h"

namespace wire {

WireModel::WireModel(Integer left, Integer top, Integer width, Integer height) {
  SetWindow(left, top, width, height);
}

void WireModel::SetWindow(Integer left, Integer top, Integer width, Integer height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void WireModel::SetAngles(Real ax, Real ay, Real az) {
  AngleX = ax;
  AngleY = ay;
  AngleZ = az;
}

void WireModel::Clear() {
  // Lines refer to points by pointer, so both lists are emptied together.
  Points.Forget();
  Lines.Forget();
}

ModelPoint* WireModel::FindPoint(Integer number) const {
  if (Points.Empty()) return nullptr;
  ModelPoint* first = Points.FindFirst(number);
  return first != nullptr ? first : &Points.Last();
}

void WireModel::Turn() {
  // Phase is stored before the angles are checked, so an overflow in an angle leaves Phase
  // advanced and all three angles unchanged.
  Phase = CheckedReal(Phase + 0.01, error_site::kTurnOverflow);
  const Real d1 = std::sin(Phase) * Step;
  const Real d2 = std::cos(Phase) * Step;
  // From Phase 0 with Step 0.05, the first call gives d1 near 0.0005 and d2 near 0.05, so AngleZ
  // grows by about 0.025.
  SetAngles(CheckedReal(AngleX + d1, error_site::kTurnOverflow),
            CheckedReal(AngleY + d2, error_site::kTurnOverflow),
            CheckedReal(((d1 + d2) * 0.5) + AngleZ, error_site::kTurnOverflow));
}

namespace {

ScreenPlacement PlacementOf(const WireModel& model) {
  return ScreenPlacement::Of(model.AngleX, model.AngleY, model.AngleZ, model.Scale, model.Left,
                             model.Top, model.Width, model.Height);
}

void PlaceAll(PointList& points, const ScreenPlacement& placement) {
  for (ModelPoint& p : points) placement.Place(p);
}

}  // namespace

void WireModel::Project(ModelPoint& p) const {
  PlacementOf(*this).Place(p);
}

void WireModel::PlacePoints() {
  PlaceAll(Points, PlacementOf(*this));
}

void WireModel::Draw(Graphics& graphics) {
  // Every point is placed before any line is drawn, so each line joins this frame's positions.
  const ScreenPlacement placement = PlacementOf(*this);
  if (ShowPoints) {
    for (ModelPoint& p : Points) {
      placement.Place(p);
      graphics.PlotPixel(p.ScreenX, p.ScreenY, PointColor);
    }
  } else {
    PlaceAll(Points, placement);
  }
  // The points are already placed here, so their screen positions are current even when no line is
  // drawn.
  if (!ShowLines || Lines.Empty()) return;
  // The colour is the same for every line, so it is set once, as the first line would.
  graphics.SetDrawColor(LineColor);
  const LinePen pen = graphics.Pen();
  for (const ModelLine& line : Lines) {
    pen.Draw(line.From->ScreenX, line.From->ScreenY, line.To->ScreenX, line.To->ScreenY);
  }
}

}  // namespace wire
