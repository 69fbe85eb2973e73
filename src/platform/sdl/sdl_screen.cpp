#include "platform/sdl/sdl_screen.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/present/packed_pixels.h"
#include "platform/present/page_changes.h"
#include "platform/present/screen_layout.h"
#include "platform/sdl/scoped_variable.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/sdl/sdl_wayland_surface.h"
#include "platform/sdl/sdl_window_connection.h"
#include "platform/sdl/sdl_window_icon.h"
#include "platform/sdl/wayland_seat.h"
#include "project_info.h"

namespace wire {

namespace {

constexpr PackedPalette kPaletteArgb = PackPalette({.red = 16, .green = 8, .blue = 0, .alpha = 24});

// A pointer left still this long in the window goes out of the picture's way.
constexpr std::uint64_t kPointerIdleMs = 2000;

// Opaque pixels: without an alpha channel, copies are plain copies instead of blends.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;

void ReportFailure(const std::string& program, const char* what) {
  std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), what, SDL_GetError());
}

// SDL falls back to drivers that show nothing when there is no display; unless one was asked
// for by name, that is no display at all.
bool ShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return requested == nullptr || name != requested;
}

void ReportNoDisplay(const std::string& program) {
  std::fprintf(stderr, "%s: no display to open a window on\n", program.c_str());
}

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether SDL would try its Wayland driver before any other: asked for first by name, or, as
// SDL tries X11 first, when there is no X display to try.
bool WaylandFirst(const char* requested) {
  if (requested == nullptr) return !IsSet("DISPLAY");
  const std::string_view list = requested;
  const std::string_view first = list.substr(0, list.find(','));
  return first.size() == 7 && SDL_strncasecmp(first.data(), "wayland", 7) == 0;
}

// Picks the video driver before SDL's video starts; false when there is no display at all.
// Without a Wayland display the only driver worth trying is X11's: the others would be
// probed only to fail, and a failed probe can write its own complaint to standard error.
// A Wayland compositor without a seat would crash SDL's Wayland driver, and has no keys to
// give anyway: X11 is the next way when there is an X display; without one, there is none.
bool ChooseVideoDriver(const std::string& program) {
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (requested == nullptr && !IsSet("WAYLAND_DISPLAY")) {
    if (!IsSet("DISPLAY")) {
      ReportNoDisplay(program);
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
  }
  if (!WaylandFirst(requested) || !WaylandCompositorLacksSeat()) return true;
  if (!IsSet("DISPLAY")) {
    std::fprintf(stderr, "%s: the Wayland compositor has no keyboard or pointer to offer\n",
                 program.c_str());
    return false;
  }
  std::fprintf(stderr, "%s: the Wayland compositor has no keyboard or pointer; showing on X11\n",
               program.c_str());
  // Above SDL_VIDEODRIVER from the environment, which a hint of normal priority would not be.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  return true;
}

// libX11 reads the locale's whole compose table (about 15 ms) when SDL opens its input method,
// though the demo takes no text. While SDL's video starts, and only then, the table is an empty
// file; the variable is put back at once, so nothing else in or after the program sees it.
bool StartVideo() {
  const ScopedVariable no_compose_table("XCOMPOSEFILE", "/dev/null");
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

PixelSize StartSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {kMonitorWidthPx, kMonitorHeightPx};
  return InitialWindowSize(usable.w, usable.h);
}

}  // namespace

SdlScreen::SdlScreen(std::string_view program) : program_(program) {}

std::unique_ptr<SdlScreen> SdlScreen::Open(std::string_view program,
                                           std::span<const std::uint8_t> icon_png,
                                           const std::optional<GivenWindow>& given) {
  std::unique_ptr<SdlScreen> screen(new SdlScreen(program));
  if (!screen->Create(icon_png, given)) return nullptr;
  return screen;
}

bool SdlScreen::Create(std::span<const std::uint8_t> icon_png,
                       const std::optional<GivenWindow>& given) {
  // The program polls for Ctrl-C itself; SDL must not turn it into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window, not a game: leave the desktop's compositor and screen saver alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer writes straight into the window's shared-memory image, not
  // through yet another GL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Desktops find a window's menu entry (its name and icon) by the window's class on X11 and
  // its app id on Wayland. SDL 2.26 takes them only from these variables, not from its hints,
  // when its video starts and when it makes the window.
  const ScopedVariable x11_class("SDL_VIDEO_X11_WMCLASS", kAppId);
  const ScopedVariable wayland_app_id("SDL_VIDEO_WAYLAND_WMCLASS", kAppId);
  if (!ChooseVideoDriver(program_)) return false;
  if (!StartVideo()) {
    ReportFailure(program_, "cannot start video");
    return false;
  }
  video_started_ = true;
  if (ShowsNothing()) {
    ReportNoDisplay(program_);
    return false;
  }
  const PixelSize size = StartSize();
  window_ = given
                ? AdoptGivenWindow(*given)
                : SDL_CreateWindow("Wireframe Demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    ReportFailure(program_, given ? "cannot draw in the given window" : "cannot open the window");
    return false;
  }
  // A given window's size, title and icon are its owner's.
  if (!given) {
    SDL_SetWindowMinimumSize(window_, std::min(kMonitorWidthPx / 4, size.w),
                             std::min(kMonitorHeightPx / 4, size.h));
    ShowWindowIcon(window_, icon_png);
  }
  SurviveWindowDestruction(window_);
  renderer_ = CreateGpuRenderer(window_);
  if (renderer_ == nullptr) {
    // A Wayland window has no window surface of SDL's without GL.
    wayland_ = WaylandSurface::For(window_);
    if (SDL_Surface* surface = DrawingSurface(); surface != nullptr) {
      ShowBlack(surface);
      return true;
    }
    ReportFailure(program_, "cannot draw in the window");
    return false;
  }
  page_texture_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidthPx, kScreenHeightPx);
  if (page_texture_ == nullptr) {
    ReportFailure(program_, "cannot draw in the window");
    return false;
  }
  SDL_SetTextureScaleMode(page_texture_, SDL_ScaleModeNearest);
  return true;
}

SdlScreen::~SdlScreen() {
  // Its buffers go before the window whose surface shows them.
  wayland_.reset();
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  void* connection = WindowSystemConnection(window_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  FinishRequests(connection);
  // All of SDL, not only video: that also ends its D-Bus connection.
  if (video_started_) SDL_Quit();
}

void SdlScreen::UploadPage(const Page& page) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(page_texture_, nullptr, &pixels, &pitch) != 0) return;
  const std::uint8_t* source = page.data();
  for (int y = 0; y < kScreenHeightPx; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidthPx; ++x) row[x] = kPaletteArgb[*source++ & 0x0F];
  }
  SDL_UnlockTexture(page_texture_);
}

void SdlScreen::UploadChanges(const Page& page) {
  for (const PixelRect& r : changes_) {
    upload_.resize(static_cast<std::size_t>(r.w) * r.h);
    std::uint32_t* out = upload_.data();
    for (int y = r.y; y < r.y + r.h; ++y) {
      const std::uint8_t* source = page.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
      for (int x = r.x; x < r.x + r.w; ++x) *out++ = kPaletteArgb[source[x] & 0x0F];
    }
    const SDL_Rect area{r.x, r.y, r.w, r.h};
    SDL_UpdateTexture(page_texture_, &area, upload_.data(), r.w * 4);
  }
}

void SdlScreen::EnsurePrescale(int w, int h) {
  if (prescale_ != nullptr && prescale_w_ == w && prescale_h_ == h) return;
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  prescale_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
  prescale_w_ = w;
  prescale_h_ = h;
  if (prescale_ != nullptr) SDL_SetTextureScaleMode(prescale_, SDL_ScaleModeLinear);
}

bool SdlScreen::Hidden() const {
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
}

int SdlScreen::EventConnectionFd() const {
  return WindowConnectionFd(window_);
}

bool SdlScreen::DestroyedBy(const SDL_Event& event) const {
  return IsWindowDestroyed(event, window_);
}

bool SdlScreen::Present(const Page& page) {
  // Nobody sees a hidden window; it gets the whole picture when it shows again.
  if (Hidden()) {
    whole_update_ = true;
    return false;
  }
  if (renderer_ != nullptr) {
    PresentRendered(page);
  } else {
    PresentToSurface(page);
  }
  return true;
}

void SdlScreen::PresentAgain() {
  whole_update_ = true;
  Present(shown_);
}

void SdlScreen::NextLook() {
  look_ = wire::NextLook(look_);
  whole_update_ = true;
}

void SdlScreen::UpdatePointer(bool moved) {
  const std::uint64_t now_ms = SDL_GetTicks64();
  if (moved) pointer_moved_ms_ = now_ms;
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  const bool show = !fullscreen && now_ms - pointer_moved_ms_ < kPointerIdleMs;
  if (show == pointer_shown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  pointer_shown_ = show;
}

void SdlScreen::PresentRendered(const Page& page) {
  if (whole_update_) {
    UploadPage(page);
  } else {
    FindPageChanges(shown_, page, changes_);
    // The window still shows the last picture.
    if (changes_.empty()) return;
    UploadChanges(page);
  }
  NoteShown(page);
  int output_w = 0;
  int output_h = 0;
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  const ScreenLayout layout = LayoutFor(output_w, output_h, look_);
  // Without smoothing the renderer's own nearest scaling is the whole way.
  SDL_Texture* source =
      layout.smooth ? DrawScaled(layout.prescale_w, layout.prescale_h) : page_texture_;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const PixelRect& box = layout.picture;
  const SDL_Rect picture{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, source, nullptr, &picture);
  SDL_RenderPresent(renderer_);
}

SDL_Texture* SdlScreen::DrawScaled(int prescale_w, int prescale_h) {
  EnsurePrescale(prescale_w, prescale_h);
  // Without render targets the page goes straight to the window, still with nearest pixels.
  if (prescale_ == nullptr || SDL_SetRenderTarget(renderer_, prescale_) != 0) return page_texture_;
  SDL_RenderCopy(renderer_, page_texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  return prescale_;
}

SDL_Surface* SdlScreen::DrawingSurface() {
  return wayland_ ? wayland_->Picture() : SDL_GetWindowSurface(window_);
}

void SdlScreen::SendWholeSurface() {
  if (!wayland_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    wayland_->SendWhole();
  }
}

void SdlScreen::SendSurfaceRects() {
  if (!wayland_) {
    SDL_UpdateWindowSurfaceRects(window_, update_rects_.data(),
                                 static_cast<int>(update_rects_.size()));
    return;
  }
  wayland_rects_.clear();
  for (const SDL_Rect& r : update_rects_) wayland_rects_.push_back({r.x, r.y, r.w, r.h});
  wayland_->Send(wayland_rects_);
}

// The black the window shows until the first retrace. Sent when the window opens, before the
// clock starts, the first touch of a large window's shared image and of the server's copy of
// it is paid then, not by the first frame, which then keeps to its retrace.
void SdlScreen::ShowBlack(SDL_Surface* surface) {
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SendWholeSurface();
}

void SdlScreen::PresentToSurface(const Page& page) {
  // Asked for every time: a resized window gets a new surface.
  SDL_Surface* surface = DrawingSurface();
  if (surface == nullptr) return;
  const ScreenLayout layout = LayoutFor(surface->w, surface->h, look_);
  const PixelRect& box = layout.picture;
  if (!scaler_ || scaler_->width() != box.w || scaler_->height() != box.h ||
      scaler_->smooth() != layout.smooth) {
    scaler_ = std::make_unique<PictureScaler>(box.w, box.h, layout.smooth);
    whole_update_ = true;
  }
  // A new surface holds nothing yet (SDL may give it the address of the old one).
  if (surface != shown_surface_ || surface->w != shown_surface_w_ ||
      surface->h != shown_surface_h_) {
    whole_update_ = true;
  }
  if (whole_update_) {
    ScaleWholePicture(page, surface, box);
    SendWholeSurface();
  } else {
    FindPageChanges(shown_, page, changes_);
    // A picture the compositor could not take yet goes with the next frame, changed or not.
    if (changes_.empty() && !(wayland_ && wayland_->Behind())) return;
    ScaleChanges(page, surface, box);
    SendSurfaceRects();
  }
  NoteShown(page);
  shown_surface_ = surface;
  shown_surface_w_ = surface->w;
  shown_surface_h_ = surface->h;
}

void SdlScreen::NoteShown(const Page& page) {
  if (whole_update_) {
    shown_ = page;
  } else {
    CopyPageRects(page, shown_, changes_);
  }
  whole_update_ = false;
}

void SdlScreen::ScaleWholePicture(const Page& page, SDL_Surface* surface, const PixelRect& box) {
  const SDL_Rect bars[] = {{0, 0, surface->w, box.y},
                           {0, box.y + box.h, surface->w, surface->h - box.y - box.h},
                           {0, box.y, box.x, box.h},
                           {box.x + box.w, box.y, surface->w - box.x - box.w, box.h}};
  SDL_FillRects(surface, bars, 4, SDL_MapRGB(surface->format, 0, 0, 0));
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(box.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(box.x) * surface->format->BytesPerPixel;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    scaler_->Scale(page, kPaletteArgb, origin, surface->pitch);
  } else {
    converted_.resize(static_cast<std::size_t>(box.w) * box.h);
    scaler_->Scale(page, kPaletteArgb, converted_.data(), box.w * 4);
    SDL_ConvertPixels(box.w, box.h, kPixelFormat, converted_.data(), box.w * 4, format, origin,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlScreen::ScaleChanges(const Page& page, SDL_Surface* surface, const PixelRect& box) {
  update_rects_.clear();
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int bytes_per_pixel = surface->format->BytesPerPixel;
  auto* origin = static_cast<std::uint8_t*>(surface->pixels) +
                 static_cast<std::ptrdiff_t>(box.y) * surface->pitch +
                 static_cast<std::ptrdiff_t>(box.x) * bytes_per_pixel;
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  for (const PixelRect& change : changes_) {
    const PixelRect out = scaler_->OutputRectOf(change);
    if (out.w == 0 || out.h == 0) continue;
    if (direct) {
      scaler_->ScaleRect(page, kPaletteArgb, origin, surface->pitch, change);
    } else {
      // converted_ holds the whole picture from the last whole update on.
      scaler_->ScaleRect(page, kPaletteArgb, converted_.data(), box.w * 4, change);
      SDL_ConvertPixels(out.w, out.h, kPixelFormat,
                        converted_.data() + static_cast<std::ptrdiff_t>(out.y) * box.w + out.x,
                        box.w * 4, format,
                        origin + static_cast<std::ptrdiff_t>(out.y) * surface->pitch +
                            static_cast<std::ptrdiff_t>(out.x) * bytes_per_pixel,
                        surface->pitch);
    }
    update_rects_.push_back({box.x + out.x, box.y + out.y, out.w, out.h});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

bool SdlScreen::HandleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      UpdatePointer(true);
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) ToggleFullscreen();
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window's contents are lost or moved: all of the picture goes again.
          RequestWholeUpdate();
          break;
        default:
          break;
      }
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      ForgetRenderTargets();
      return true;
    default:
      return false;
  }
}

void SdlScreen::SetTitle(const char* title) {
  SDL_SetWindowTitle(window_, title);
}

void SdlScreen::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  // Where fullscreen cannot be had, the window stays as it is, and so does its picture.
  if (!full && !FullscreenOffered(window_)) return;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlScreen::ForgetRenderTargets() {
  whole_update_ = true;
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  prescale_ = nullptr;
  prescale_w_ = 0;
  prescale_h_ = 0;
}

}  // namespace wire
