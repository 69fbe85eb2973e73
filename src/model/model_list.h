#pragma once

#include <cstddef>
#include <deque>
#include <new>
#include <utility>

#include "platform/dos/runtime_error.h"

namespace wire {

// An ordered list of objects with stable addresses, at most 16380 of them. Appending to a full
// list is run-time error 214, running out of memory 203, both at the appending site.
template <typename T>
class ModelList {
 public:
  static constexpr std::size_t kMaxCount = 16380;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  T& At(std::size_t index) const { return items_[index]; }
  T& Last() const { return items_.back(); }

  // Creates an element at the end and returns it; `site` is where a failure is reported.
  template <typename... Args>
  T& Append(ErrorSite site, Args&&... args) {
    if (items_.size() >= kMaxCount) throw RunError(kErrorListFull, site);
    try {
      items_.push_back(T{std::forward<Args>(args)...});
    } catch (const std::bad_alloc&) {
      throw RunError(kErrorOutOfMemory, site);
    }
    return items_.back();
  }

  // Releases every element.
  void Forget() { items_.clear(); }

  // Iteration over the elements themselves, in list order.
  using Iterator = typename std::deque<T>::iterator;
  Iterator begin() const { return items_.begin(); }
  Iterator end() const { return items_.end(); }

 private:
  // A deque keeps every element where it is as the list grows, and allocates them in blocks
  // rather than one by one. The list hands out its elements as its owner's: a model's const
  // list still gives points that can be moved, as its pointers did before.
  mutable std::deque<T> items_;
};

}  // namespace wire
