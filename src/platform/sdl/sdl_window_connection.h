#pragma once

struct SDL_Window;
union SDL_Event;

namespace wire {

// The file descriptor of the window system connection that brings `window` its events, so that
// a sleep can end when one arrives; -1 where it is neither an X11 nor a Wayland window.
int WindowConnectionFd(SDL_Window* window);

// Another X client may destroy the window (as `xdotool windowclose` does). The requests that
// still name it then fail, which Xlib would answer by ending the program with exit code 1;
// from this call on those failures are let pass, and the destruction itself comes as an
// event that IsWindowDestroyed recognises. Any other X error still ends the program as Xlib
// does. Call once the window exists; a no-op where the window is not an X11 window.
void SurviveWindowDestruction(SDL_Window* window);

// The window system connection of `window`, to finish its requests once the window is gone;
// null where it is not an X11 window.
void* WindowSystemConnection(SDL_Window* window);

// Waits until the window system has answered every request sent on `connection` (null: does
// nothing). SDL only flushes as it destroys a window, and puts Xlib's own error handler back
// as it quits: a failure of the last requests, to a window another program destroyed, must be
// handled before that.
void FinishRequests(void* connection);

// Whether the window system can make `window` fullscreen: on X11, whether a window manager runs
// that offers the fullscreen state (without one, asking for it changes nothing but SDL's idea of
// the window's size). Elsewhere, true: the compositor answers the request itself.
bool FullscreenOffered(SDL_Window* window);

// Whether `event` is the window system's word that `window` no longer exists.
bool IsWindowDestroyed(const SDL_Event& event, SDL_Window* window);

}  // namespace wire
