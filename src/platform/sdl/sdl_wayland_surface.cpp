#include "platform/sdl/sdl_wayland_surface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace wire {

namespace {

// One buffer the compositor shows while the next is drawn, one on its way, one to spare for a
// compositor that keeps buffers a frame longer; with all of them held a frame waits.
constexpr std::size_t kMaxBuffers = 3;

// Past this many rectangles waiting for a buffer or for a commit, the whole picture is copied
// or damaged instead: a frame of the scene comes to about 50 (page_changes.h), and a buffer
// a few frames behind to a few times that.
constexpr std::size_t kMaxStaleRects = 1024;

void CopyRect(const SDL_Surface& from, std::uint8_t* to, int to_pitch, const PixelRect& r) {
  const auto* source = static_cast<const std::uint8_t*>(from.pixels);
  const std::size_t row_bytes = static_cast<std::size_t>(r.w) * 4;
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::memcpy(
        to + static_cast<std::ptrdiff_t>(y) * to_pitch + static_cast<std::ptrdiff_t>(r.x) * 4,
        source + static_cast<std::ptrdiff_t>(y) * from.pitch + static_cast<std::ptrdiff_t>(r.x) * 4,
        row_bytes);
  }
}

// `busy` is the released buffer's own flag.
void OnRelease(void* busy, wl_buffer*) {
  *static_cast<bool*>(busy) = false;
}

constexpr wl_buffer_listener kReleaseListener = {.release = OnRelease};

template <typename T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
  auto& globals = *static_cast<WaylandGlobals*>(data);
  const std::string_view named = interface;
  if (named == wl_shm_interface.name && globals.shm == nullptr) {
    globals.shm = Bind<wl_shm>(registry, name, wl_shm_interface, 1);
  } else if (named == wl_compositor_interface.name && globals.compositor == nullptr) {
    // Version 4 brings damage in buffer pixels.
    globals.compositor = Bind<wl_compositor>(registry, name, wl_compositor_interface,
                                             std::min<std::uint32_t>(version, 4));
  } else if (named == wl_subcompositor_interface.name && globals.subcompositor == nullptr) {
    globals.subcompositor = Bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, 1);
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {.global = OnGlobal,
                                                    .global_remove = OnGlobalRemove};

}  // namespace

// A shared-memory buffer, and what it still lacks of the picture.
struct WaylandSurface::Buffer {
  wl_buffer* buffer = nullptr;
  std::uint8_t* pixels = nullptr;
  std::size_t size_bytes = 0;
  int pitch = 0;
  bool busy = false;
  bool whole_stale = true;
  std::vector<PixelRect> stale;

  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != nullptr) munmap(pixels, size_bytes);
  }
};

std::unique_ptr<WaylandSurface> WaylandSurface::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    return nullptr;
  }
  std::unique_ptr<WaylandSurface> surface(
      new WaylandSurface(window, info.info.wl.display, info.info.wl.surface));
  if (!surface->BindGlobals() || !surface->MakeContentSurface()) return nullptr;
  return surface;
}

WaylandSurface::WaylandSurface(SDL_Window* window, wl_display* display, wl_surface* window_surface)
    : window_(window), display_(display), window_surface_(window_surface) {}

bool WaylandSurface::BindGlobals() {
  queue_ = wl_display_create_queue(display_);
  if (queue_ == nullptr) return false;
  display_wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (display_wrapper_ == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_wrapper_), queue_);
  registry_ = wl_display_get_registry(display_wrapper_);
  if (registry_ == nullptr) return false;
  wl_registry_add_listener(registry_, &kRegistryListener, &globals_);
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
  return globals_.shm != nullptr && globals_.compositor != nullptr &&
         globals_.subcompositor != nullptr;
}

bool WaylandSurface::MakeContentSurface() {
  content_ = wl_compositor_create_surface(globals_.compositor);
  if (content_ == nullptr) return false;
  // No input of its own: the pointer's and the keyboard's events stay SDL's window's.
  wl_region* nothing = wl_compositor_create_region(globals_.compositor);
  wl_surface_set_input_region(content_, nothing);
  wl_region_destroy(nothing);
  subsurface_ = wl_subcompositor_get_subsurface(globals_.subcompositor, content_, window_surface_);
  if (subsurface_ == nullptr) return false;
  // Each picture shows as soon as it is committed, not with SDL's surface's next commit.
  wl_subsurface_set_desync(subsurface_);
  return true;
}

WaylandSurface::~WaylandSurface() {
  buffers_.clear();
  if (subsurface_ != nullptr) wl_subsurface_destroy(subsurface_);
  if (content_ != nullptr) wl_surface_destroy(content_);
  backdrop_.reset();
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  if (globals_.subcompositor != nullptr) wl_subcompositor_destroy(globals_.subcompositor);
  if (globals_.compositor != nullptr) wl_compositor_destroy(globals_.compositor);
  if (globals_.shm != nullptr) wl_shm_destroy(globals_.shm);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_wrapper_ != nullptr) wl_proxy_wrapper_destroy(display_wrapper_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  wl_display_flush(display_);
}

SDL_Surface* WaylandSurface::Picture() {
  int w = 0;
  int h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (picture_ != nullptr && picture_->w == w && picture_->h == h) return picture_;
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  buffers_.clear();
  unsent_.clear();
  picture_ = w > 0 && h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)
                            : nullptr;
  if (picture_ != nullptr) ShowBackdrop();
  return picture_;
}

void WaylandSurface::ShowBackdrop() {
  backdrop_ = NewBuffer();
  if (!backdrop_) return;
  int window_w = 0;
  SDL_GetWindowSize(window_, &window_w, nullptr);
  // As many buffer pixels to a window unit as SDL gives its own surface.
  wl_surface_set_buffer_scale(content_, window_w > 0 ? std::max(1, picture_->w / window_w) : 1);
  wl_surface_attach(window_surface_, backdrop_->buffer, 0, 0);
  wl_surface_damage(window_surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(window_surface_);
}

void WaylandSurface::SendWhole() {
  if (picture_ == nullptr) return;
  const PixelRect whole{0, 0, picture_->w, picture_->h};
  Send({&whole, 1});
}

std::unique_ptr<WaylandSurface::Buffer> WaylandSurface::NewBuffer() {
  auto buffer = std::make_unique<Buffer>();
  buffer->pitch = picture_->w * 4;
  buffer->size_bytes = static_cast<std::size_t>(buffer->pitch) * picture_->h;
  const int fd = memfd_create("wiredemo-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  // Fresh memory reads as zeros: black.
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(buffer->size_bytes)) == 0) {
    pixels = mmap(nullptr, buffer->size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  buffer->pixels = static_cast<std::uint8_t*>(pixels);
  wl_shm_pool* pool =
      wl_shm_create_pool(globals_.shm, fd, static_cast<std::int32_t>(buffer->size_bytes));
  // The buffer keeps what it needs of the pool and the memory.
  close(fd);
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, picture_->w, picture_->h, buffer->pitch,
                                             WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  wl_buffer_add_listener(buffer->buffer, &kReleaseListener, &buffer->busy);
  return buffer;
}

WaylandSurface::Buffer* WaylandSurface::FreeBuffer() {
  // The compositor's releases, read from the connection with SDL's own events.
  wl_display_dispatch_queue_pending(display_, queue_);
  for (const auto& buffer : buffers_) {
    if (!buffer->busy) return buffer.get();
  }
  if (buffers_.size() >= kMaxBuffers) return nullptr;
  std::unique_ptr<Buffer> buffer = NewBuffer();
  if (!buffer) return nullptr;
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

void WaylandSurface::Send(std::span<const PixelRect> rects) {
  if (picture_ == nullptr) return;
  for (const auto& buffer : buffers_) {
    if (buffer->whole_stale) continue;
    buffer->stale.insert(buffer->stale.end(), rects.begin(), rects.end());
    if (buffer->stale.size() > kMaxStaleRects) buffer->whole_stale = true;
  }
  unsent_.insert(unsent_.end(), rects.begin(), rects.end());
  Buffer* buffer = FreeBuffer();
  if (buffer == nullptr) return;
  const PixelRect whole{0, 0, picture_->w, picture_->h};
  if (buffer->whole_stale) {
    CopyRect(*picture_, buffer->pixels, buffer->pitch, whole);
  } else {
    for (const PixelRect& r : buffer->stale) CopyRect(*picture_, buffer->pixels, buffer->pitch, r);
  }
  buffer->whole_stale = false;
  buffer->stale.clear();
  wl_surface_attach(content_, buffer->buffer, 0, 0);
  if (unsent_.size() > kMaxStaleRects) unsent_.assign(1, whole);
  // Before version 4 damage is in window units, which only the whole surface is sure to cover.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(content_)) <
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage(content_, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    for (const PixelRect& r : unsent_) wl_surface_damage_buffer(content_, r.x, r.y, r.w, r.h);
  }
  wl_surface_commit(content_);
  buffer->busy = true;
  unsent_.clear();
  wl_display_flush(display_);
}

}  // namespace wire
