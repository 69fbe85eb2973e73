#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/present/screen_layout.h"

// Declared only: SDL's and Wayland's headers stay inside the sdl_*.cpp files.
struct SDL_Window;
struct SDL_Surface;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

namespace wire {

// The Wayland globals WaylandSurface binds for itself.
struct WaylandGlobals {
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
};

// A Wayland window's pictures, sent from shared memory with only the rectangles that changed as
// buffer damage. SDL 2.26 draws into a Wayland window only through GL, which sends the whole
// window every frame and costs many times as much where GL runs on the processor; here the
// window surface path's own scaling draws into Picture(), as it draws into an X11 window's
// shared image, and Send hands the compositor the rectangles it names.
//
// The pictures go to a surface of this class's own, a sub-surface that covers SDL's window
// surface exactly and lets its input through: SDL 2.26 damages the whole of its own surface
// whenever the compositor shows a frame of it, so pictures committed there would always be
// repainted whole. SDL's surface holds a black backdrop, committed only when the size changes.
class WaylandSurface {
 public:
  // Null when `window` is not a Wayland window or the compositor lacks shared memory or
  // sub-surfaces.
  static std::unique_ptr<WaylandSurface> For(SDL_Window* window);
  ~WaylandSurface();
  WaylandSurface(const WaylandSurface&) = delete;
  WaylandSurface& operator=(const WaylandSurface&) = delete;

  // The picture to draw into, as large as the window is in pixels; a new one (undefined
  // contents) after the window changed size. Null when it cannot be had.
  SDL_Surface* Picture();
  // Sends the picture, only `rects` of it changed since the last Send. When the compositor
  // still holds every buffer nothing is sent, and the next Send sends what this one did not.
  void Send(std::span<const PixelRect> rects);
  void SendWhole();
  // Whether a Send could not hand its picture over yet, so that the next one must send even
  // when nothing more changed.
  bool Behind() const { return !unsent_.empty(); }

 private:
  struct Buffer;
  WaylandSurface(SDL_Window* window, wl_display* display, wl_surface* window_surface);
  bool BindGlobals();
  bool MakeContentSurface();
  // A buffer of the picture's size, filled with black.
  std::unique_ptr<Buffer> NewBuffer();
  Buffer* FreeBuffer();
  void ShowBackdrop();

  SDL_Window* window_ = nullptr;
  wl_display* display_ = nullptr;
  wl_surface* window_surface_ = nullptr;
  // The compositor's answers to this class's own requests, apart from SDL's events.
  wl_event_queue* queue_ = nullptr;
  wl_display* display_wrapper_ = nullptr;
  wl_registry* registry_ = nullptr;
  WaylandGlobals globals_;
  wl_surface* content_ = nullptr;
  wl_subsurface* subsurface_ = nullptr;
  SDL_Surface* picture_ = nullptr;
  std::unique_ptr<Buffer> backdrop_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
  // What changed since the buffer the compositor shows now: the next commit's damage.
  std::vector<PixelRect> unsent_;
};

}  // namespace wire
