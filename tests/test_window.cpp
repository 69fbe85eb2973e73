/*
 * Opens its own X connection, maps a window on it and waits until the server reports it mapped;
 * closing the connection destroys the window too.
 */
#include "test_window.h"

#include <X11/Xlib.h>

#include <cstdio>

namespace wire::test {

TestWindow::TestWindow(const std::string& display, int width_px, int height_px)
    : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                static_cast<unsigned>(width_px), static_cast<unsigned>(height_px),
                                0, 0, BlackPixel(display_, DefaultScreen(display_)));
  XStoreName(display_, window_, "The test's window");
  // Mapped and known to the server before anyone is handed its id.
  XSelectInput(display_, window_, StructureNotifyMask);
  XMapWindow(display_, window_);
  XEvent event;
  do {
    XNextEvent(display_, &event);
  } while (event.type != MapNotify);
}

TestWindow::~TestWindow() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::string TestWindow::HexId() const {
  // Without a window the text is "0x0". The buffer has room for the prefix, the 16 digits of a
  // 64-bit id and the final null.
  char text[24];
  std::snprintf(text, sizeof text, "0x%lx", window_);
  return text;
}

}  // namespace wire::test
