#pragma once

#include "platform/dos/key_source.h"
#include "platform/machine/page.h"

namespace wire {

// The screen of a host that can block until the retrace, and its keyboard. The frame loop
// hands it the page to show; the display keeps no reference to the graphics system, so pixels
// flow one way only, from the pages to the screen.
class Display : public KeySource {
 public:
  // Called by the frame loop once a frame, after ShowPage and DrawToPage, with the page the
  // last ShowPage selected. Returns at the start of the next vertical retrace; a retrace
  // already in progress on entry does not count. From that retrace on, the screen shows
  // `shown`, whole, until the next call; the page may be drawn on again once this returns,
  // so a display that shows it later must copy it first.
  // Returns whether the page drawn next can be seen: false when nobody sees the screen and
  // that page will be drawn over before any retrace could show it, so drawing it may be left
  // out.
  [[nodiscard]] virtual bool WaitRetrace(const Page& shown) = 0;
};

}  // namespace wire
