#pragma once

struct SDL_Window;

namespace wire {

// Gives `window` the program's icon. Without it (a picture that does not decode), the window
// keeps the desktop's default icon; nothing else changes.
void ShowWindowIcon(SDL_Window* window);

}  // namespace wire
