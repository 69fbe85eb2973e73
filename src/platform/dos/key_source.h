#pragma once

#include <cstdint>

namespace wire {

// The keyboard as the frame loop sees it: a buffer of typed characters. Every host has one,
// whether or not it can block (the desktop window, the browser page, a test script).
class KeySource {
 public:
  virtual ~KeySource() = default;

  // True while a keystroke is waiting; the keystroke stays in the buffer.
  virtual bool KeyWaiting() = 0;

  // Removes one waiting character: an extended key gives 0 and then its scan code. A break
  // (Ctrl-C, Ctrl-Break) ends the program here with "^C" and exit code 255.
  virtual std::uint8_t TakeKey() = 0;
};

}  // namespace wire
