/*
 * Decodes a PNG in memory to RGBA and hands it to SDL as the window's icon, returning early when a
 * step fails.
 */
#include "platform/sdl/sdl_window_icon.h"

#include <SDL.h>
#include <png.h>

#include <vector>

namespace wire {

void ShowWindowIcon(SDL_Window* window, std::span<const std::uint8_t> png_bytes) {
  if (png_bytes.empty()) return;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, png_bytes.data(), png_bytes.size()) == 0) return;
  // Set before PNG_IMAGE_SIZE, which computes the buffer's size from it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return;
  }
  const int width_px = static_cast<int>(png.width);
  const int height_px = static_cast<int>(png.height);
  // The surface borrows `rgba` rather than copying it; rows are packed, so 32 pixels make a pitch
  // of 128 bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width_px, height_px, 32,
                                                         width_px * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  // SDL copies the pixels into the window's property; the surface and the buffer can go.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace wire
