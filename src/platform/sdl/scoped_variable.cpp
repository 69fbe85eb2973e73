/*
 * Copies the old value into a string before setenv can invalidate getenv's pointer; the destructor
 * restores that copy or unsets the name.
 */
#include "platform/sdl/scoped_variable.h"

#include <stdlib.h>

namespace wire {

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
  if (const char* old = ::getenv(name)) previous_ = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  if (previous_) {
    ::setenv(name_, previous_->c_str(), 1);
  } else {
    ::unsetenv(name_);
  }
}

}  // namespace wire
