#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace wire::test {

// What an X server holds for a top-level window, read through a connection of the test's own.
// Xlib's headers stay in the .cpp: their macros clash with GoogleTest's names.
class WindowPixels {
 public:
  WindowPixels(const std::string& display, const std::string& title);
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  bool Found() const { return window_ != 0; }
  // The window's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
  std::vector<std::uint32_t> Read() const;

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

// Whether the pointer on `display` shows nothing where it is (a blank cursor), as the server's
// cursor image says; false when that cannot be read.
bool PointerIsBlank(const std::string& display);

}  // namespace wire::test
