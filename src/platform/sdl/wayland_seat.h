#pragma once

namespace wire {

// Whether the Wayland compositor that a client of WAYLAND_DISPLAY reaches answers and offers
// no seat (no keyboard, no pointer), as Weston's headless backend does. SDL 2.26's Wayland
// driver crashes as it starts on such a compositor; false too when none answers, which SDL
// itself reports.
bool WaylandCompositorLacksSeat();

}  // namespace wire
