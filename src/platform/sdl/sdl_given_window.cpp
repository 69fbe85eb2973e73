#include "platform/sdl/sdl_given_window.h"

#include <SDL.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace wire {

namespace {

// The given window's id once it is known to exist on the display SDL opens (DISPLAY's default
// screen), or 0. Asked on a connection of its own, whose errors are replies: handed a window
// that is not there, SDL would end the program with Xlib's error instead of failing.
unsigned long ExistingWindow(const GivenWindow& given) {
  // X's ids are 32 bits; a larger number would name another window once cut down.
  if (given.x_window && *given.x_window > UINT32_MAX) return 0;
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  unsigned long id = 0;
  if (xcb_connection_has_error(connection) == 0) {
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screen.rem > 0; ++i) xcb_screen_next(&screen);
    if (screen.rem > 0) {
      const xcb_window_t window =
          given.x_window ? static_cast<xcb_window_t>(*given.x_window) : screen.data->root;
      xcb_generic_error_t* error = nullptr;
      xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
          connection, xcb_get_window_attributes(connection, window), &error);
      if (attributes != nullptr) id = window;
      std::free(attributes);
      std::free(error);
    }
  }
  xcb_disconnect(connection);
  return id;
}

}  // namespace

SDL_Window* AdoptGivenWindow(const GivenWindow& given) {
  const unsigned long id = ExistingWindow(given);
  if (id == 0) {
    if (given.x_window) {
      SDL_SetError("there is no window 0x%lx", *given.x_window);
    } else {
      SDL_SetError("there is no root window");
    }
    return nullptr;
  }
  return SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)));
}

}  // namespace wire
