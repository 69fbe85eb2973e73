#pragma once

#include <optional>

struct SDL_Window;

namespace wire {

// A window someone else made for the demo to draw in, as a screensaver gives its programs one:
// an X window, or the root window when no id is given.
struct GivenWindow {
  std::optional<unsigned long> x_window;
};

// SDL's window for the given one, or null (SDL's reason in SDL_GetError). The window stays
// its owner's: SDL asks it for no events, so keys, clicks and closing are the owner's affair,
// and its title, icon and size are left as they are.
SDL_Window* AdoptGivenWindow(const GivenWindow& given);

}  // namespace wire
