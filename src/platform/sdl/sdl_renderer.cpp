#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>

#include <filesystem>
#include <string_view>

namespace wire {

namespace {

// A GL renderer that runs on the processor (a virtual X server, a machine without a graphics
// driver) costs many times what SDL's own software renderer does for the same picture.
bool GlRunsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  const unsigned char* name = get_string(kGlRenderer);
  if (name == nullptr) return false;
  const std::string_view text = reinterpret_cast<const char*>(name);
  for (const std::string_view software : {"llvmpipe", "softpipe", "Software", "SWR"}) {
    if (text.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// GL in hardware needs a render node; without one, trying GL would only load a software
// rasterizer to find that out.
bool HasRenderNode() {
#ifndef __linux__
  return true;  // elsewhere there is no such cheap test; let SDL choose
#endif
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

SDL_Renderer* CreateGpuRenderer(SDL_Window* window) {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) {
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  }
  if (!HasRenderNode()) return nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (renderer != nullptr && GlRunsInSoftware(renderer)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}

}  // namespace wire
