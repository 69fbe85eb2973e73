/*
 * Opens a brief connection of its own, lets the registry listener note a seat among the announced
 * globals, and disconnects before answering.
 */
#include "platform/sdl/wayland_seat.h"

#include <wayland-client.h>

#include <cstdint>
#include <string_view>

namespace wire {

namespace {

void OnGlobal(void* seen, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::string_view(interface) == wl_seat_interface.name) *static_cast<bool*>(seen) = true;
}

// Needed though empty: libwayland aborts when an event finds a null listener entry.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {.global = OnGlobal,
                                                    .global_remove = OnGlobalRemove};

}  // namespace

bool WaylandCompositorLacksSeat() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool seat_seen = false;
  bool answered = false;
  if (wl_registry* registry = wl_display_get_registry(display); registry != nullptr) {
    wl_registry_add_listener(registry, &kRegistryListener, &seat_seen);
    // OnGlobal runs inside this roundtrip, so `seat_seen` means nothing before it; on failure (-1)
    // an unseen seat proves nothing either.
    answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
  }
  wl_display_disconnect(display);
  return answered && !seat_seen;
}

}  // namespace wire
