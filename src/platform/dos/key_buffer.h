#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/dos/key_source.h"

namespace wire {

// The keyboard buffer: characters in the order typed, and whether a break was noted. An
// ordinary key is one character; an extended key (arrows, function keys...) is two, a 0 and
// then its scan code. A host that cannot wait for a key hands it to the frame loop as it is.
class KeyBuffer final : public KeySource {
 public:
  void PushCharacter(std::uint8_t character) { characters_.push_back(character); }
  void PushExtended(std::uint8_t scan_code);
  // A break leaves no character of its own, yet it counts as a waiting keystroke.
  void NoteBreak() { break_noted_ = true; }

  bool BreakNoted() const { return break_noted_; }
  bool KeyWaiting() override { return break_noted_ || !characters_.empty(); }
  // The oldest character, removed; nothing when none is waiting.
  std::optional<std::uint8_t> Take();
  // After a break, ends the program with "^C" and 255; otherwise the oldest character, or 0
  // when none is waiting (a buffer cannot wait for one).
  std::uint8_t TakeKey() override;

 private:
  std::deque<std::uint8_t> characters_;
  bool break_noted_ = false;
};

// Writes "^C" and CR LF to standard output and ends the program with exit code 255 at once,
// without closing graphics: what taking a key after a break does.
[[noreturn]] void EndOnBreak();

}  // namespace wire
