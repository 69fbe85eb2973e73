/*
 * Opens the window and puts pages of palette indices into it along one of two paths. Create
 * settles the path: with a renderer, a page is uploaded to a texture, enlarged into a second one
 * and fitted to the window from there; with none, PictureScaler does the work on the processor and
 * writes into the window's surface. Both paths take the picture's place from LayoutFor and its
 * colours from the same table. Presenting relies on Create having succeeded, while the destructor
 * copes with one that stopped halfway.
 */
#include "platform/sdl_screen.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/palette.h"
#include "platform/screen_layout.h"
#include "platform/sdl_renderer.h"
#include "platform/sdl_window_icon.h"

namespace wire {

namespace {

// Packs each colour as opaque alpha, red, green, blue from the top byte down: r 0xAA, g 0x55, b
// 0x00 becomes 0xFFAA5500.
constexpr std::array<std::uint32_t, 16> PaletteArgb() {
  std::array<std::uint32_t, 16> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb& c = kStandardPalette[i];
    argb[i] = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
  }
  return argb;
}

constexpr std::array<std::uint32_t, 16> kPaletteArgb = PaletteArgb();

// Opaque pixels: without an alpha channel, copies are plain copies instead of blends.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;

// Call it straight after the failing SDL call, since another one may replace the text SDL_GetError
// returns.
void ReportFailure(const char* what) {
  std::fprintf(stderr, "wiredemo: %s: %s\n", what, SDL_GetError());
}

// SDL falls back to drivers that show nothing when there is no display; unless one was asked
// for by name, that is no display at all.
bool ShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // The whole hint is compared: "dummy" accepts the dummy driver, but a list such as "x11,dummy"
  // does not.
  return requested == nullptr || name != requested;
}

PixelSize StartSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {kMonitorWidthPx, kMonitorHeightPx};
  return InitialWindowSize(usable.w, usable.h);
}

}  // namespace

// The constructor is private, so make_unique cannot reach it. When Create fails, the pointer's
// destructor releases whatever was already made.
std::unique_ptr<SdlScreen> SdlScreen::Open() {
  std::unique_ptr<SdlScreen> screen(new SdlScreen);
  if (!screen->Create()) return nullptr;
  return screen;
}

bool SdlScreen::Create() {
  // The program polls for Ctrl-C itself; SDL must not turn it into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window, not a game: leave the desktop's compositor and screen saver alone.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The software renderer writes straight into the window's shared-memory image, not
  // through yet another GL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The hints come before this call because SDL reads some of them while video starts.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ReportFailure("cannot start video");
    return false;
  }
  // Set before the checks below, so that a return from them still reaches SDL_Quit in the
  // destructor.
  video_started_ = true;
  if (ShowsNothing()) {
    std::fputs("wiredemo: no display to open a window on\n", stderr);
    return false;
  }
  const PixelSize size = StartSize();
  window_ = SDL_CreateWindow("Wireframe Demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.w, size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    ReportFailure("cannot open the window");
    return false;
  }
  // Capped at the starting size, so the minimum never exceeds the window just made.
  SDL_SetWindowMinimumSize(window_, std::min(kMonitorWidthPx / 4, size.w),
                           std::min(kMonitorHeightPx / 4, size.h));
  ShowWindowIcon(window_);
  renderer_ = CreateGpuRenderer(window_);
  if (renderer_ == nullptr) {
    // A window's surface cannot be combined with a renderer, so it is requested only when there is
    // none. The null renderer_ is what later sends Present down the surface path.
    if (SDL_GetWindowSurface(window_) != nullptr) return true;
    ReportFailure("cannot draw in the window");
    return false;
  }
  page_texture_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_STREAMING,
                                    kScreenWidthPx, kScreenHeightPx);
  if (page_texture_ == nullptr) {
    ReportFailure("cannot draw in the window");
    return false;
  }
  SDL_SetTextureScaleMode(page_texture_, SDL_ScaleModeNearest);
  return true;
}

// Textures belong to the renderer and the renderer to the window, so they go in that order;
// destroying the renderer first would free the textures under their pointers.
SdlScreen::~SdlScreen() {
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  if (page_texture_ != nullptr) SDL_DestroyTexture(page_texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  // All of SDL, not only video: that also ends its D-Bus connection.
  if (video_started_) SDL_Quit();
}

// Overwrites every pixel, as a locked texture need not hold its former contents. If the lock
// fails, the texture is left as it was.
void SdlScreen::UploadPage(const Page& page) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(page_texture_, nullptr, &pixels, &pitch) != 0) return;
  const std::uint8_t* source = page.data();
  for (int y = 0; y < kScreenHeightPx; ++y) {
    // The pitch is in bytes and may exceed the width times four, so rows are found by byte offset.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    // The mask keeps the index inside the 16 entries: a byte of 0x1F is drawn as colour 15.
    for (int x = 0; x < kScreenWidthPx; ++x) row[x] = kPaletteArgb[*source++ & 0x0F];
  }
  SDL_UnlockTexture(page_texture_);
}

// Rebuilds the texture only when the size changes. A failed creation leaves it null, so the next
// page tries again.
void SdlScreen::EnsurePrescale(int w, int h) {
  if (prescale_ != nullptr && prescale_w_ == w && prescale_h_ == h) return;
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  prescale_ = SDL_CreateTexture(renderer_, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
  prescale_w_ = w;
  prescale_h_ = h;
  if (prescale_ != nullptr) SDL_SetTextureScaleMode(prescale_, SDL_ScaleModeLinear);
}

void SdlScreen::Present(const Page& page) {
  if (renderer_ != nullptr) {
    PresentRendered(page);
  } else {
    PresentToSurface(page);
  }
}

void SdlScreen::PresentRendered(const Page& page) {
  int output_w = 0;
  int output_h = 0;
  // Asked in pixels, not window units, which differ on a high-DPI display.
  SDL_GetRendererOutputSize(renderer_, &output_w, &output_h);
  const ScreenLayout layout = LayoutFor(output_w, output_h);
  SDL_Texture* source = DrawScaled(page, layout.prescale_w, layout.prescale_h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  const PixelRect& box = layout.picture;
  const SDL_Rect picture{box.x, box.y, box.w, box.h};
  SDL_RenderCopy(renderer_, source, nullptr, &picture);
  SDL_RenderPresent(renderer_);
}

SDL_Texture* SdlScreen::DrawScaled(const Page& page, int prescale_w, int prescale_h) {
  UploadPage(page);
  EnsurePrescale(prescale_w, prescale_h);
  // Without render targets the page goes straight to the window, still with nearest pixels.
  if (prescale_ == nullptr || SDL_SetRenderTarget(renderer_, prescale_) != 0) return page_texture_;
  SDL_RenderCopy(renderer_, page_texture_, nullptr, nullptr);
  // Back to the window; otherwise the caller's clear and copy would land in the texture it is
  // copying from.
  SDL_SetRenderTarget(renderer_, nullptr);
  return prescale_;
}

void SdlScreen::PresentToSurface(const Page& page) {
  // Asked for every time: a resized window gets a new surface.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const PixelRect box = LayoutFor(surface->w, surface->h).picture;
  if (!scaler_ || scaler_->width() != box.w || scaler_->height() != box.h) {
    scaler_ = std::make_unique<PictureScaler>(box.w, box.h);
  }
  // Top, bottom, left and right. For an 800x600 picture at (100, 0) on a 1000x600 surface, the
  // first two are empty and the others are 100 wide, at x 0 and 900.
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
  // Both formats take the palette's 32-bit words unchanged; the first ignores the top byte, the
  // second reads it as full alpha.
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    scaler_->Scale(page, kPaletteArgb, origin, surface->pitch);
  } else {
    // Other formats need a detour: scale into tightly packed rows, 3200 bytes each for a width of
    // 800, then convert into the surface.
    converted_.resize(static_cast<std::size_t>(box.w) * box.h);
    scaler_->Scale(page, kPaletteArgb, converted_.data(), box.w * 4);
    SDL_ConvertPixels(box.w, box.h, kPixelFormat, converted_.data(), box.w * 4, format, origin,
                      surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurface(window_);
}

void SdlScreen::ToggleFullscreen() {
  // The desktop flag includes the plain fullscreen bit, so either kind counts as full. Asking the
  // window avoids a separate flag that could disagree with it.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Clearing the pointer and size makes the next EnsurePrescale build a new texture, which
// DrawScaled fills before use.
void SdlScreen::ForgetRenderTargets() {
  if (prescale_ != nullptr) SDL_DestroyTexture(prescale_);
  prescale_ = nullptr;
  prescale_w_ = 0;
  prescale_h_ = 0;
}

}  // namespace wire
