#pragma once

#include <string>

namespace wire {

// The outcome of writing a file: empty when it was written, else what went wrong, as a
// sentence for the user ("cannot write out.png: Permission denied").
struct WriteStatus {
  std::string error;

  bool ok() const { return error.empty(); }
};

}  // namespace wire
