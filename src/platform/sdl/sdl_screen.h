#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/page.h"
#include "platform/present/picture_scaler.h"
#include "platform/present/screen_layout.h"
#include "platform/sdl/sdl_given_window.h"
#include "platform/sdl/sdl_wayland_surface.h"

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace wire {

// The window and how a page gets into it: the page in the standard palette, in one of the
// looks (at first stretched to 4:3, whole-number scaled with nearest pixels and then smoothly
// fitted), letterboxed in black. The graphics processor does the scaling when there is one;
// otherwise PictureScaler draws into the window surface. Owns SDL while it exists.
class SdlScreen {
 public:
  // Starts SDL's video and opens the window, with the icon in `icon_png` (a PNG file's bytes;
  // none: the desktop's default), or takes the one it is given; null when either fails, with
  // SDL's reason written to standard error as one line that begins with `program` (the
  // program's name as its user knows it: "wiredemo", "sbtool view").
  static std::unique_ptr<SdlScreen> Open(std::string_view program,
                                         std::span<const std::uint8_t> icon_png = {},
                                         const std::optional<GivenWindow>& given = {});
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Shows `page` now; the renderer does not wait for the monitor's vertical sync. Only what
  // differs from the page shown last is converted, scaled and sent; a window that is hidden
  // or minimised gets nothing, and the whole picture again once it shows. Returns whether the
  // window shows `page` now (false: hidden).
  bool Present(const Page& page);
  // The page the window shows, as of the last Present that returned true.
  const Page& Shown() const { return shown_; }
  // Sends the page shown again, whole (after the window lost its contents while nothing new
  // was presented).
  void PresentAgain();
  // Scroll Lock: the next look, from the next Present on.
  void NextLook();
  // The pointer shows while it moves in a window, and hides in fullscreen and after two
  // seconds without motion. Called at every pointer motion with `moved`, and once a frame.
  void UpdatePointer(bool moved);
  // Hidden or minimised: nothing that is presented can be seen.
  bool Hidden() const;
  // The window system connection's file descriptor, readable when events come; -1 if unknown.
  int EventConnectionFd() const;
  // Whether `event` says that another program destroyed the window.
  bool DestroyedBy(const SDL_Event& event) const;
  // The next Present sends the whole picture: the window was exposed, resized or restored.
  void RequestWholeUpdate() { whole_update_ = true; }
  bool NeedsWholeUpdate() const { return whole_update_; }
  void ToggleFullscreen();

  // Handles the events that belong to the window rather than to its program: a double click
  // toggles fullscreen, an exposed, resized or restored window is sent whole again, lost render
  // targets are made again, the pointer's motion shows it. False for every other event.
  bool HandleWindowEvent(const SDL_Event& event);

  // The window's title bar.
  void SetTitle(const char* title);
  // The intermediate texture is lost with the render targets (some drivers do that).
  void ForgetRenderTargets();

 private:
  explicit SdlScreen(std::string_view program);
  bool Create(std::span<const std::uint8_t> icon_png, const std::optional<GivenWindow>& given);
  void EnsurePrescale(int w, int h);
  void UploadPage(const Page& page);
  void UploadChanges(const Page& page);
  void PresentRendered(const Page& page);
  void PresentToSurface(const Page& page);
  // The picture the surface path draws into: the window surface, or on Wayland the picture
  // sent from shared memory.
  SDL_Surface* DrawingSurface();
  void SendWholeSurface();
  // Sends the update_rects_ of the surface.
  void SendSurfaceRects();
  void ShowBlack(SDL_Surface* surface);
  // Keeps what the window shows now, after a whole update or the changes_.
  void NoteShown(const Page& page);
  void ScaleWholePicture(const Page& page, SDL_Surface* surface, const PixelRect& box);
  // Scales the changed parts into the surface and lists the surface's rectangles to send.
  void ScaleChanges(const Page& page, SDL_Surface* surface, const PixelRect& box);
  // Returns the texture that holds the uploaded page scaled.
  SDL_Texture* DrawScaled(int prescale_w, int prescale_h);

  std::string program_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_texture_ = nullptr;
  SDL_Texture* prescale_ = nullptr;
  int prescale_w_ = 0;
  int prescale_h_ = 0;
  std::unique_ptr<PictureScaler> scaler_;
  std::unique_ptr<WaylandSurface> wayland_;
  // The rectangles sent to the Wayland surface, kept for their memory.
  std::vector<PixelRect> wayland_rects_;
  // The picture before conversion, for window surfaces in another pixel format.
  std::vector<std::uint32_t> converted_;
  bool video_started_ = false;
  Look look_ = Look::kSmooth;
  std::uint64_t pointer_moved_ms_ = 0;
  bool pointer_shown_ = true;
  // What the window shows, so that only the changes need to be sent.
  Page shown_{};
  bool whole_update_ = true;
  SDL_Surface* shown_surface_ = nullptr;
  int shown_surface_w_ = 0;
  int shown_surface_h_ = 0;
  std::vector<PixelRect> changes_;
  std::vector<SDL_Rect> update_rects_;
  std::vector<std::uint32_t> upload_;
};

}  // namespace wire
