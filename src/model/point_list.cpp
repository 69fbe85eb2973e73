#include "model/point_list.h"

#include "model/model_error_sites.h"

namespace wire {

ModelPoint& PointList::Append(Integer number, Real x, Real y, Real z) {
  ModelPoint& point = points_.Append(error_site::kPointAppend, number, x, y, z);
  try {
    first_by_number_.try_emplace(number, &point);
  } catch (const std::bad_alloc&) {
    RunError(kErrorOutOfMemory, error_site::kIndexAlloc);
  }
  return point;
}

ModelPoint* PointList::FindFirst(Integer number) const {
  const auto found = first_by_number_.find(number);
  return found == first_by_number_.end() ? nullptr : found->second;
}

void PointList::Forget() {
  points_.Forget();
  first_by_number_.clear();
}

}  // namespace wire
