#pragma once

namespace wire {

class Graphics;

// What the graphics system switches on in InitGraph and off in CloseGraphics: a window, or
// nothing at all for off-screen rendering. The device shows `graphics.ShownPage()` as it sees
// fit (the display does so at each emulated retrace); it never writes to the pages.
class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  // Called once by InitGraph. False means graphics cannot start (no display, no window).
  virtual bool Open(const Graphics& graphics) = 0;

  // Called by CloseGraphics after a successful Open.
  virtual void Close() = 0;
};

}  // namespace wire
