#pragma once

#include <cstdint>

namespace wire {

// The frame loop's view of the screen's timing and the keyboard. The pages themselves live in
// Graphics; a display shows Graphics::ShownPage() as of each retrace.
class Display {
 public:
  virtual ~Display() = default;

  // Called once a frame, after ShowPage and DrawToPage. Returns at the start of the next
  // vertical retrace; a retrace already in progress on entry does not count. The page shown
  // changes only here, to the one selected by the last ShowPage.
  virtual void WaitRetrace() = 0;

  // True while a keystroke is waiting; the keystroke stays in the buffer.
  virtual bool KeyWaiting() = 0;

  // Removes one waiting character: an extended key gives 0 and then its scan code. A break
  // (Ctrl-C, Ctrl-Break) ends the program here with "^C" and exit code 255.
  virtual std::uint8_t TakeKey() = 0;
};

}  // namespace wire
