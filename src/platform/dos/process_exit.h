#pragma once

#include <string_view>

namespace wire {

// Writes `text` to standard output, after whatever stdio still buffers, and ends the process
// with `exit_code` at once: nothing is cleaned up and nothing is allocated. For the two ends
// that are not run-time errors (a break, graphics that never started). The exit code is the
// same whether or not the text could be written.
[[noreturn]] void WriteAndExit(std::string_view text, int exit_code);

}  // namespace wire
