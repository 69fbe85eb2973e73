#pragma once

#include <memory>

#include "platform/page.h"
#include "platform/picture_scaler.h"

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace wire {

// The window and how a page gets into it: the page in the standard palette, stretched to 4:3,
// whole-number scaled with nearest pixels and then smoothly fitted, letterboxed in black.
// Owns SDL's video subsystem while it exists.
class SdlScreen {
 public:
  // Starts SDL's video and opens the window; null when either fails, with SDL's reason written
  // to standard error as one line.
  static std::unique_ptr<SdlScreen> Open();
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Shows `page` now; the renderer does not wait for the monitor's vertical sync.
  void Present(const Page& page);
  void ToggleFullscreen();
  // The intermediate texture is lost with the render targets (some drivers do that).
  void ForgetRenderTargets();

 private:
  SdlScreen() = default;
  bool Create();
  void EnsurePrescale(int w, int h);
  void UploadPage(const Page& page);
  // Scaling by the graphics processor, or, for a software renderer, by PictureScaler.
  // Both return the texture that holds the scaled page.
  SDL_Texture* DrawScaled(const Page& page, int prescale_w, int prescale_h);
  SDL_Texture* DrawScaledInSoftware(const Page& page, int picture_w, int picture_h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* page_texture_ = nullptr;
  SDL_Texture* prescale_ = nullptr;
  int prescale_w_ = 0;
  int prescale_h_ = 0;
  bool software_ = false;
  std::unique_ptr<PictureScaler> scaler_;
  bool video_started_ = false;
};

}  // namespace wire
