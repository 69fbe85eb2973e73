#pragma once

#include <string_view>

namespace wire {

// Writes `text` to standard output, after whatever stdio still buffers, and ends the process
// with `exit_code` at once: nothing is cleaned up and nothing is allocated, so the paths that
// end on a run-time error, out of memory included, can use it. The exit code is the same
// whether or not the text could be written (a closed pipe, a full disk).
[[noreturn]] void WriteAndExit(std::string_view text, int exit_code);

}  // namespace wire
