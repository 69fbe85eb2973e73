#pragma once

#include <cstddef>
#include <unordered_map>

#include "model/model_list.h"
#include "model/model_point.h"

namespace wire {

// The points of a model in file order, with an index from a number to the first point that
// has it, so that finding a point does not walk the list. The list is held, not inherited, so
// that nothing can change it behind the index's back.
class PointList {
 public:
  using Iterator = ModelList<ModelPoint>::Iterator;

  ModelPoint& Append(Integer number, Real x, Real y, Real z);
  // The first point appended with `number`, or nullptr.
  ModelPoint* FindFirst(Integer number) const;
  // Releases every point, and the index with them.
  void Forget();

  std::size_t Count() const { return points_.Count(); }
  bool Empty() const { return points_.Empty(); }
  ModelPoint& At(std::size_t index) const { return points_.At(index); }
  ModelPoint& Last() const { return points_.Last(); }
  Iterator begin() const { return points_.begin(); }
  Iterator end() const { return points_.end(); }

 private:
  ModelList<ModelPoint> points_;
  std::unordered_map<Integer, ModelPoint*> first_by_number_;
};

}  // namespace wire
