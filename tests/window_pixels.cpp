/*
 * Reads a window's pixels and the pointer's image back from an X server over separate connections.
 * The constructor looks the window up by title once, and Read fetches its current contents at each
 * call. A failed connection or search leaves the id at 0, and Read then returns an empty list.
 */
#include "window_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace wire::test {

WindowPixels::WindowPixels(const std::string& display, const std::string& title)
    : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) return;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
  // Only direct children of the root are looked at, and the first whose title matches exactly is
  // taken.
  for (unsigned int i = 0; i < count && window_ == 0; ++i) {
    char* name = nullptr;
    if (XFetchName(display_, children[i], &name) != 0 && name != nullptr) {
      if (title == name) window_ = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
}

WindowPixels::~WindowPixels() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<std::uint32_t> WindowPixels::Read() const {
  std::vector<std::uint32_t> pixels;
  if (window_ == 0) return pixels;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, window_, &attributes) == 0) return pixels;
  XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Keeps the low 24 bits, so 0xFF102030 becomes 0x102030 and pixels compare by colour alone.
      pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool PointerIsBlank(const std::string& display) {
  Display* connection = XOpenDisplay(display.c_str());
  if (connection == nullptr) return false;
  bool blank = false;
  // A false answer can also mean that the connection or the cursor image was not to be had.
  if (XFixesCursorImage* cursor = XFixesGetCursorImage(connection); cursor != nullptr) {
    blank = true;
    // Pixels are ARGB; a blank cursor is transparent throughout.
    for (unsigned long i = 0; i < static_cast<unsigned long>(cursor->width) * cursor->height; ++i) {
      // A single pixel with a nonzero alpha, the top 8 of its 32 bits, is enough to make the
      // pointer count as visible.
      if ((cursor->pixels[i] >> 24) != 0) blank = false;
    }
    XFree(cursor);
  }
  XCloseDisplay(connection);
  return blank;
}

}  // namespace wire::test
