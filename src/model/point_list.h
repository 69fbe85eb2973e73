#pragma once

#include <unordered_map>

#include "model/model_list.h"
#include "model/model_point.h"

namespace wire {

// The points of a model in file order, with an index from a number to the first point that
// has it, so that finding a point does not walk the list.
class PointList : public ModelList<ModelPoint> {
 public:
  ModelPoint& Append(Integer number, Real x, Real y, Real z);

  // The first point appended with `number`, or nullptr.
  ModelPoint* FindFirst(Integer number) const;

  void Forget();

 private:
  std::unordered_map<Integer, ModelPoint*> first_by_number_;
};

}  // namespace wire
