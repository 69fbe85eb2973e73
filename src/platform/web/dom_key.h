#pragma once

#include <string_view>

namespace wire {

class KeyBuffer;

// A key press as a web page sees it: the DOM's `key` (what the key means on the user's
// layout, with Shift and Num Lock applied: "a", "A", "Enter", "ArrowUp", "Shift") and the
// modifiers held.
struct DomKeyPress {
  std::string_view key;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// The keystroke such a press gives, as the PC keyboard service reports it and as the desktop
// does: a character for keys that have one, 0 and the scan code for extended keys, a break for
// Ctrl-C and Ctrl-Break, and nothing for modifiers alone, lock keys, dead keys and keys the PC
// keyboard lacks. Returns whether the press meant anything to the keyboard.
bool AddDomKeystroke(const DomKeyPress& press, KeyBuffer& keys);

}  // namespace wire
