#pragma once

namespace wire {

// What the graphics system switches on in InitGraph and off in CloseGraphics: a window, or
// nothing at all for off-screen rendering. The device never sees the pages through this
// interface; the frame loop hands a display the page to show at each retrace.
class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  // Called once by InitGraph. False means graphics cannot start (no display, no window).
  virtual bool Open() = 0;

  // Called by CloseGraphics after a successful Open.
  virtual void Close() = 0;
};

}  // namespace wire
