#include "platform/sdl/sdl_wayland_surface.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string_view>

namespace wire {

namespace {

// One buffer the compositor shows while the next is drawn, one on its way, one to spare for a
// compositor that keeps buffers a frame longer; with all of them held a frame waits.
constexpr std::size_t kMaxBuffers = 3;

// Past this many rectangles waiting for a buffer, copying it whole is as cheap.
constexpr std::size_t kMaxStaleRects = 64;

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

  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (pixels != nullptr) munmap(pixels, size_bytes);
  }
};

namespace {

// `busy` is the released buffer's own flag.
void OnRelease(void* busy, wl_buffer*) {
  *static_cast<bool*>(busy) = false;
}

constexpr wl_buffer_listener kReleaseListener = {.release = OnRelease};

void OnGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
  if (std::string_view(interface) == wl_shm_interface.name) {
    *static_cast<wl_shm**>(data) =
        static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {.global = OnGlobal,
                                                    .global_remove = OnGlobalRemove};

}  // namespace

std::unique_ptr<WaylandSurface> WaylandSurface::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    return nullptr;
  }
  std::unique_ptr<WaylandSurface> surface(
      new WaylandSurface(info.info.wl.display, info.info.wl.surface));
  surface->window_ = window;
  if (!surface->BindSharedMemory()) return nullptr;
  return surface;
}

WaylandSurface::WaylandSurface(wl_display* display, wl_surface* surface)
    : display_(display), surface_(surface) {}

bool WaylandSurface::BindSharedMemory() {
  queue_ = wl_display_create_queue(display_);
  if (queue_ == nullptr) return false;
  display_wrapper_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (display_wrapper_ == nullptr) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_wrapper_), queue_);
  registry_ = wl_display_get_registry(display_wrapper_);
  if (registry_ == nullptr) return false;
  wl_registry_add_listener(registry_, &kRegistryListener, &shm_);
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
  return shm_ != nullptr;
}

WaylandSurface::~WaylandSurface() {
  DropBuffers();
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_wrapper_ != nullptr) wl_proxy_wrapper_destroy(display_wrapper_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  wl_display_flush(display_);
}

void WaylandSurface::DropBuffers() {
  buffers_.clear();
  unsent_.clear();
}

SDL_Surface* WaylandSurface::Picture() {
  int w = 0;
  int h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  if (picture_ != nullptr && picture_->w == w && picture_->h == h) return picture_;
  if (picture_ != nullptr) SDL_FreeSurface(picture_);
  DropBuffers();
  picture_ = w > 0 && h > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888)
                            : nullptr;
  return picture_;
}

bool WaylandSurface::SendWhole() {
  if (picture_ == nullptr) return false;
  const PixelRect whole{0, 0, picture_->w, picture_->h};
  return Send({&whole, 1});
}

WaylandSurface::Buffer* WaylandSurface::FreeBuffer() {
  // The compositor's releases, read from the connection with SDL's own events.
  wl_display_dispatch_queue_pending(display_, queue_);
  for (const auto& buffer : buffers_) {
    if (!buffer->busy) return buffer.get();
  }
  if (buffers_.size() >= kMaxBuffers) return nullptr;
  auto buffer = std::make_unique<Buffer>();
  buffer->pitch = picture_->w * 4;
  buffer->size_bytes = static_cast<std::size_t>(buffer->pitch) * picture_->h;
  const int fd = memfd_create("wiredemo-picture", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* pixels = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(buffer->size_bytes)) == 0) {
    pixels = mmap(nullptr, buffer->size_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (pixels == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  buffer->pixels = static_cast<std::uint8_t*>(pixels);
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(buffer->size_bytes));
  // The buffer keeps what it needs of the pool and the memory.
  close(fd);
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, picture_->w, picture_->h, buffer->pitch,
                                             WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  wl_buffer_add_listener(buffer->buffer, &kReleaseListener, &buffer->busy);
  buffers_.push_back(std::move(buffer));
  return buffers_.back().get();
}

bool WaylandSurface::Send(std::span<const PixelRect> rects) {
  if (picture_ == nullptr) return false;
  for (const auto& buffer : buffers_) {
    if (buffer->whole_stale) continue;
    buffer->stale.insert(buffer->stale.end(), rects.begin(), rects.end());
    if (buffer->stale.size() > kMaxStaleRects) buffer->whole_stale = true;
  }
  unsent_.insert(unsent_.end(), rects.begin(), rects.end());
  Buffer* buffer = FreeBuffer();
  if (buffer == nullptr) return false;
  if (buffer->whole_stale) {
    CopyRect(*picture_, buffer->pixels, buffer->pitch, {0, 0, picture_->w, picture_->h});
  } else {
    for (const PixelRect& r : buffer->stale) CopyRect(*picture_, buffer->pixels, buffer->pitch, r);
  }
  buffer->whole_stale = false;
  buffer->stale.clear();
  wl_surface_attach(surface_, buffer->buffer, 0, 0);
  // Damage in buffer pixels needs version 4 of the surface; before it, damage is in the
  // window's own units, which only the whole window is sure to cover.
  const bool buffer_damage = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
                             WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  if (buffer_damage && unsent_.size() <= kMaxStaleRects) {
    for (const PixelRect& r : unsent_) wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
  } else if (buffer_damage) {
    wl_surface_damage_buffer(surface_, 0, 0, picture_->w, picture_->h);
  } else {
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  }
  wl_surface_commit(surface_);
  buffer->busy = true;
  unsent_.clear();
  wl_display_flush(display_);
  return true;
}

}  // namespace wire
