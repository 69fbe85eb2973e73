#pragma once

#include <cstdint>
#include <vector>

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
  // For each of the 65536 numbers, 1 + the list index of the first point with it, or 0. A
  // table indexed by the number itself costs 128 KiB once a model has points, and a lookup is
  // one load.
  std::vector<std::uint16_t> first_by_number_;
};

}  // namespace wire
