/*
 * Keeps points in file order beside an index by number, which Append fills and FindFirst reads.
 * Entries are positions in the list, so Forget drops both together.
 */
#include "model/point_list.h"

#include "model/model_error_sites.h"

namespace wire {

namespace {

constexpr std::size_t kNumbers = std::size_t{1} << 16;
static_assert(ModelList<ModelPoint>::kMaxCount < 0xFFFF, "1 + any index fits 16 bits");

std::size_t Slot(Integer number) {
  // The cast wraps negative numbers into the upper half: -1 takes slot 65535.
  return static_cast<std::uint16_t>(number);
}

}  // namespace

ModelPoint& PointList::Append(Integer number, Real x, Real y, Real z) {
  ModelPoint& point = points_.Append(error_site::kPointAppend, number, x, y, z);
  if (first_by_number_.empty()) {
    try {
      first_by_number_.resize(kNumbers);
    } catch (const std::bad_alloc&) {
      throw RunError(kErrorOutOfMemory, error_site::kIndexAlloc);
    }
  }
  std::uint16_t& first = first_by_number_[Slot(number)];
  // Count includes the new point, so the entry is 1 + its index and 0 means none; a repeated
  // number keeps its first point.
  if (first == 0) first = static_cast<std::uint16_t>(Count());
  return point;
}

ModelPoint* PointList::FindFirst(Integer number) const {
  if (first_by_number_.empty()) return nullptr;
  const std::uint16_t first = first_by_number_[Slot(number)];
  return first == 0 ? nullptr : &At(first - 1u);
}

void PointList::Forget() {
  points_.Forget();
  first_by_number_ = {};
}

}  // namespace wire
