#include "model/wire_model.h"

namespace wire {

WireModel::WireModel(Integer left, Integer top, Integer width, Integer height,
                     std::string_view name) {
  SetWindow(left, top, width, height);
  if (!name.empty()) Load(name);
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
  Points.Forget();
  Lines.Forget();
}

ModelPoint* WireModel::FindPoint(Integer number) const {
  if (Points.Empty()) return nullptr;
  ModelPoint* first = Points.FindFirst(number);
  return first != nullptr ? first : &Points.Last();
}

}  // namespace wire
