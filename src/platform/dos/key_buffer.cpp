/*
 * Serves typed bytes oldest first, so an extended key takes two calls to read.
 */
#include "platform/dos/key_buffer.h"

#include "platform/dos/process_exit.h"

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

std::uint8_t KeyBuffer::TakeKey() {
  // Tested before the queue, so a break wins even over characters typed earlier.
  if (break_noted_) EndOnBreak();
  return Take().value_or(0);
}

void EndOnBreak() {
  WriteAndExit("^C\r\n", 255);
}

}  // namespace wire
