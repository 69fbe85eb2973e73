#pragma once

#include <string>

struct _XDisplay;

namespace wire::test {

// A plain mapped top-level window made by the test on its own connection, as a screensaver
// makes one for its programs; it lives as long as the object. Xlib's headers stay in the .cpp.
class TestWindow {
 public:
  TestWindow(const std::string& display, int width_px, int height_px);
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  // The window's id, or 0 when it could not be made.
  unsigned long id() const { return window_; }
  // The id as screensavers pass it: 0x and hex digits.
  std::string HexId() const;

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace wire::test
