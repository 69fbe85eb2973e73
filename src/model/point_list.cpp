#include "model/point_list.h"

namespace wire {

ModelPoint& PointList::Append(Integer number, Real x, Real y, Real z) {
  ModelPoint& point = ModelList::Append(ErrorSite::kPointAppend, number, x, y, z);
  try {
    first_by_number_.try_emplace(number, &point);
  } catch (const std::bad_alloc&) {
    RunError(kErrorOutOfMemory, ErrorSite::kIndexAlloc);
  }
  return point;
}

ModelPoint* PointList::FindFirst(Integer number) const {
  const auto found = first_by_number_.find(number);
  return found == first_by_number_.end() ? nullptr : found->second;
}

void PointList::Forget() {
  ModelList::Forget();
  first_by_number_.clear();
}

}  // namespace wire
