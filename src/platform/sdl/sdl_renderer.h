#pragma once

// Declared only: SDL's headers stay inside the sdl_*.cpp files.
struct SDL_Renderer;
struct SDL_Window;

namespace wire {

// A renderer for the window on the graphics processor, without vsync: the emulated retrace
// sets the pace, never the host monitor. Null when there is no graphics processor worth the
// name (a virtual X server, no graphics driver: GL would run on the processor at many times
// the cost), and then the picture is better drawn straight into the window surface. A renderer
// asked for by name (SDL_RENDER_DRIVER) is taken as it is.
SDL_Renderer* CreateGpuRenderer(SDL_Window* window);

}  // namespace wire
