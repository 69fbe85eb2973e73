#pragma once

#include <cstdint>
#include <span>

struct SDL_Window;

namespace wire {

// Gives `window` the icon in `png_bytes`. Without one (none given, or a picture that does not
// decode), the window keeps the desktop's default icon; nothing else changes.
void ShowWindowIcon(SDL_Window* window, std::span<const std::uint8_t> png_bytes);

}  // namespace wire
