#pragma once

#include <span>
#include <string_view>

namespace wire {

// What a key the PC kept to itself does: it never reaches the keyboard buffer, so it never
// ends the demo. A break (Ctrl-C, Ctrl-Break) does reach it, as the break that ends the demo
// with 255.
enum class MachineKey { kNone, kPause, kPrintScreen, kScrollLock, kBreak };

// One way of pressing such a key. `key` is its name as a web page's key events give it
// ("PrintScreen"), which is also the desktop's name for it in any case ("Printscreen"); `also`
// is a second name some browsers give instead.
struct MachineKeyPress {
  std::string_view label;  // as the help and the manual name it: "Ctrl-Num Lock"
  std::string_view key;
  bool ctrl = false;
  MachineKey action = MachineKey::kNone;
  std::string_view also = {};
};

// Every key that does not end the demo as any key does, and the breaks: the one list that the
// desktop host, the page, the help, the manual and the tests follow.
std::span<const MachineKeyPress> MachineKeyPresses();

// What pressing the key named `key` (in any case), with Ctrl held or not, does: kNone for
// every key that is an ordinary keystroke.
MachineKey MachineKeyOf(std::string_view key, bool ctrl);

// What `action` does to the demo, for the help: "freeze it until the next key".
std::string_view EffectOf(MachineKey action);

}  // namespace wire
