#include "platform/sdl/sdl_window_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace wire {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Failures that name a window or drawable that is gone are harmless: the window's destruction
// is reported by its own event. For the rest, Xlib's own answer: say it and exit with 1.
int LetGoneWindowsPass(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "wiredemo: X error: %s (request %d)\n", text, error->request_code);
  std::exit(1);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr;
}
#endif

}  // namespace

int WindowConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_SysWMinfo info; X11Info(window, info)) return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display != nullptr) {
    return wl_display_get_fd(info.info.wl.display);
  }
#endif
  (void)window;
  return -1;
}

void SurviveWindowDestruction(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_SysWMinfo info; X11Info(window, info)) {
    XSetErrorHandler(LetGoneWindowsPass);
    // The raw events, to see the window's destruction among them.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
#else
  (void)window;
#endif
}

void* WindowSystemConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_SysWMinfo info; X11Info(window, info)) return info.info.x11.display;
#else
  (void)window;
#endif
  return nullptr;
}

void FinishRequests(void* connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (connection != nullptr) XSync(static_cast<Display*>(connection), False);
#else
  (void)connection;
#endif
}

bool IsWindowDestroyed(const SDL_Event& event, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  SDL_SysWMinfo info;
  return x_event.type == DestroyNotify && X11Info(window, info) &&
         x_event.xdestroywindow.window == info.info.x11.window;
#else
  (void)event;
  (void)window;
  return false;
#endif
}

}  // namespace wire
