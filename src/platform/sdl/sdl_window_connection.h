#pragma once

struct SDL_Window;

namespace wire {

// The file descriptor of the window system connection that brings `window` its events, so that
// a sleep can end when one arrives; -1 where it is not an X11 window.
int WindowConnectionFd(SDL_Window* window);

}  // namespace wire
