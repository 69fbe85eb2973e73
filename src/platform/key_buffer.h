#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace wire {

// The keyboard buffer: characters in the order typed, and whether a break was noted. An
// ordinary key is one character; an extended key (arrows, function keys...) is two, a 0 and
// then its scan code.
class KeyBuffer {
 public:
  void PushCharacter(std::uint8_t character) { characters_.push_back(character); }
  void PushExtended(std::uint8_t scan_code);
  // A break leaves no character of its own, yet it counts as a waiting keystroke.
  void NoteBreak() { break_noted_ = true; }

  bool BreakNoted() const { return break_noted_; }
  bool KeyWaiting() const { return break_noted_ || !characters_.empty(); }
  // The oldest character, removed; nothing when none is waiting.
  std::optional<std::uint8_t> Take();

 private:
  std::deque<std::uint8_t> characters_;
  bool break_noted_ = false;
};

// Writes "^C" and CR LF to standard output and ends the program with exit code 255 at once,
// without closing graphics: what taking a key after a break does.
[[noreturn]] void EndOnBreak();

}  // namespace wire
