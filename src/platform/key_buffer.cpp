/*
 * Queues key characters, hands them out one at a time, and ends the program on a break.
 */
#include "platform/key_buffer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wire {

void KeyBuffer::PushExtended(std::uint8_t scan_code) {
  characters_.push_back(0);
  characters_.push_back(scan_code);
}

std::optional<std::uint8_t> KeyBuffer::Take() {
  if (characters_.empty()) return std::nullopt;
  const std::uint8_t character = characters_.front();
  characters_.pop_front();
  return character;
}

void EndOnBreak() {
  // _Exit does not flush stdio, and the direct write below would otherwise overtake buffered text.
  std::fflush(stdout);
  constexpr std::string_view kReport = "^C\r\n";
  std::size_t written = 0;
  while (written < kReport.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, kReport.data() + written, kReport.size() - written);
    // On failure the report is cut short, but the program still ends.
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  std::_Exit(255);
}

}  // namespace wire
