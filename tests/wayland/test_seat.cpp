// A Weston module for the tests: a seat with a keyboard and a pointer on a compositor whose
// backend has none (the headless one), driven through a socket whose descriptor the test hands
// over in WIRE_TEST_SEAT_FD (without it, a seat only: what a benchmark needs). One command a
// line, one answer a line:
//   key CODE        press and release the key of Linux input code CODE    -> ok
//   move X Y        the pointer to output position X, Y                    -> ok
//   click BUTTON    press and release the button of Linux input code BUTTON -> ok
//   pointer         what the pointer shows over the surface it is on: the image of that
//                   surface's client (shown), none of its own (blank), or it is on none (away)
// Weston's own test seat is not part of its packages; this is the little of it the tests need.
extern "C" {
#include <libweston/libweston.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Exported by libweston for its backends, not declared in its installed headers.
extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
int weston_seat_init_pointer(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x,
                            double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);
}

namespace {

struct TestSeat {
  weston_seat seat{};
  int fd = -1;
  std::string pending;
};

std::string Perform(TestSeat& test, const std::string& line) {
  timespec now{};
  weston_compositor_get_time(&now);
  weston_seat* seat = &test.seat;
  unsigned code = 0;
  double x = 0;
  double y = 0;
  if (std::sscanf(line.c_str(), "key %u", &code) == 1) {
    notify_key(seat, &now, code, WL_KEYBOARD_KEY_STATE_PRESSED, STATE_UPDATE_AUTOMATIC);
    notify_key(seat, &now, code, WL_KEYBOARD_KEY_STATE_RELEASED, STATE_UPDATE_AUTOMATIC);
    return "ok";
  }
  if (std::sscanf(line.c_str(), "move %lf %lf", &x, &y) == 2) {
    notify_motion_absolute(seat, &now, x, y);
    notify_pointer_frame(seat);
    return "ok";
  }
  if (std::sscanf(line.c_str(), "click %u", &code) == 1) {
    notify_button(seat, &now, static_cast<int32_t>(code), WL_POINTER_BUTTON_STATE_PRESSED);
    notify_pointer_frame(seat);
    notify_button(seat, &now, static_cast<int32_t>(code), WL_POINTER_BUTTON_STATE_RELEASED);
    notify_pointer_frame(seat);
    return "ok";
  }
  if (line == "pointer") {
    // A client that hides the pointer sets no image: the seat then has no sprite. Until the
    // client under the pointer sets one, the image is still another client's.
    const weston_pointer* pointer = weston_seat_get_pointer(seat);
    if (pointer == nullptr || pointer->focus == nullptr) return "away";
    auto client = [](const weston_view* view) {
      return view->surface->resource != nullptr ? wl_resource_get_client(view->surface->resource)
                                                : nullptr;
    };
    const bool own =
        pointer->sprite != nullptr && client(pointer->sprite) == client(pointer->focus);
    return own ? "shown" : "blank";
  }
  return "unknown command";
}

int OnReadable(int fd, uint32_t mask, void* data) {
  auto& test = *static_cast<TestSeat*>(data);
  char buffer[256];
  const ssize_t n = (mask & WL_EVENT_READABLE) != 0 ? read(fd, buffer, sizeof buffer) : 0;
  if (n <= 0) return 0;  // the test has gone; the compositor is ended with it
  test.pending.append(buffer, static_cast<std::size_t>(n));
  for (std::size_t end = test.pending.find('\n'); end != std::string::npos;
       end = test.pending.find('\n')) {
    const std::string answer = Perform(test, test.pending.substr(0, end)) + "\n";
    test.pending.erase(0, end + 1);
    if (write(fd, answer.data(), answer.size()) < 0) return 0;
  }
  return 0;
}

}  // namespace

extern "C" WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int*, char*[]) {
  // Lives as long as the compositor.
  auto* test = new TestSeat;
  weston_seat_init(&test->seat, compositor, "default");
  if (weston_seat_init_keyboard(&test->seat, nullptr) < 0) return -1;
  if (weston_seat_init_pointer(&test->seat) < 0) return -1;
  const char* fd_text = std::getenv("WIRE_TEST_SEAT_FD");
  if (fd_text == nullptr) return 0;
  test->fd = std::atoi(fd_text);
  // The clients Weston starts itself must not hold the test's socket open.
  fcntl(test->fd, F_SETFD, FD_CLOEXEC);
  wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), test->fd,
                       WL_EVENT_READABLE, OnReadable, test);
  return 0;
}
