#include "platform/sdl/sdl_window_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client.h>
#endif

#include <X11/Xatom.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace wire {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Failures that name a window or drawable that is gone are harmless: the window's destruction
// is reported by its own event. For the rest, Xlib's own answer: say it and exit with 1.
int LetGoneWindowsPass(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  // Xlib gives the handler no context: the program's name is the C library's.
  std::fprintf(stderr, "%s: X error: %s (request %d)\n", program_invocation_short_name, text,
               error->request_code);
  std::exit(1);
}

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr;
}

// The 32-bit items of `property` on `window` (windows or atoms), empty when it has none.
std::vector<unsigned long> WindowProperty(Display* display, Window window, const char* property,
                                          Atom type) {
  std::vector<unsigned long> items;
  const Atom name = XInternAtom(display, property, True);
  if (name == None) return items;
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, type, &actual_type, &format, &count,
                         &after, &data) == Success &&
      actual_type == type && format == 32 && data != nullptr) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}
#endif

}  // namespace

bool FullscreenOffered(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  Display* display = info.info.x11.display;
  const Window root = DefaultRootWindow(display);
  // A window manager that follows the desktop conventions names a window of its own on the
  // root window, which names itself too (one that has gone may leave the root's word behind),
  // and lists the fullscreen state among those it supports.
  const std::vector<unsigned long> check =
      WindowProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty() ||
      WindowProperty(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != check) {
    return false;
  }
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  const std::vector<unsigned long> supported =
      WindowProperty(display, root, "_NET_SUPPORTED", XA_ATOM);
  return fullscreen != None &&
         std::find(supported.begin(), supported.end(), fullscreen) != supported.end();
#else
  (void)window;
  return true;
#endif
}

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
