#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/runtime_error.h"

namespace wire {

// An ordered list of heap objects with stable addresses, at most 16380 of them. Appending
// to a full list ends the program with run-time error 214, running out of memory with 203.
template <typename T>
class ModelList {
 public:
  static constexpr std::size_t kMaxCount = 16380;

  std::size_t Count() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  T& At(std::size_t index) const { return *items_[index]; }
  T& Last() const { return *items_.back(); }

  // Creates an element at the end and returns it; `site` is where a failure is reported.
  template <typename... Args>
  T& Append(ErrorSite site, Args&&... args) {
    if (items_.size() >= kMaxCount) RunError(kErrorListFull, site);
    try {
      items_.push_back(std::make_unique<T>(T{std::forward<Args>(args)...}));
    } catch (const std::bad_alloc&) {
      RunError(kErrorOutOfMemory, site);
    }
    return *items_.back();
  }

  // Releases every element; the list keeps its capacity.
  void Forget() { items_.clear(); }

  // Iteration over the elements themselves, in list order.
  class Iterator {
   public:
    explicit Iterator(typename std::vector<std::unique_ptr<T>>::const_iterator it) : it_(it) {}
    T& operator*() const { return **it_; }
    T* operator->() const { return it_->get(); }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const Iterator& other) const = default;

   private:
    typename std::vector<std::unique_ptr<T>>::const_iterator it_;
  };
  Iterator begin() const { return Iterator(items_.begin()); }
  Iterator end() const { return Iterator(items_.end()); }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

}  // namespace wire
