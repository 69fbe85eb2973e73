#pragma once

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
struct SDL_Renderer;
struct SDL_Window;

namespace wire {

// The renderer for the window, without vsync: the emulated retrace sets the pace, never the
// host monitor. A graphics processor's renderer when there is one; SDL's software renderer
// when GL would run on the processor anyway (a virtual X server, no graphics driver), since
// it costs many times less there. A renderer asked for by name (SDL_RENDER_DRIVER) is taken
// as it is. Null when none can be made.
SDL_Renderer* CreateRenderer(SDL_Window* window);

}  // namespace wire
