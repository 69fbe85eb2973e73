#pragma once

#include <optional>
#include <string>

namespace wire {

// Sets an environment variable of this process for the object's lifetime, then puts back what
// was there (or nothing). Not for a time when other threads may read the environment.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

}  // namespace wire
