// The floor of any program that presents 70 times a second through X: a window that gets one
// 8 x 8 rectangle of a shared-memory image and a sync at each emulated retrace, and nothing
// else. bench/wiredemo_run.sh runs it on the same server as the demo and reports the demo's
// cost as a multiple of this one's.
//   shm_put_floor SECONDS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/present/retrace_clock.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) {
    std::fputs("shm_put_floor: no X server with the shared-memory extension\n", stderr);
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 480, 0, 0, 0);
  XStoreName(display, window, "Floor");
  XMapWindow(display, window);
  XShmSegmentInfo segment{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                  nullptr, &segment, 8, 8);
  if (image == nullptr) return 1;
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * 8, IPC_CREAT | 0600);
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);
  const GC gc = XCreateGC(display, window, 0, nullptr);

  const auto start = std::chrono::steady_clock::now();
  const auto frames = static_cast<std::int64_t>(seconds * wire::kDotClockHz /
                                                (wire::kDotsPerLine * wire::kLinesPerFrame));
  for (std::int64_t frame = 1; frame <= frames; ++frame) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) XPutPixel(image, x, y, static_cast<unsigned long>(frame * 77));
    }
    XShmPutImage(display, window, gc, image, 0, 0, static_cast<int>(frame % 80) * 8, 0, 8, 8,
                 False);
    XSync(display, False);
    std::this_thread::sleep_until(start + wire::RetraceStart(frame));
  }
  XShmDetach(display, &segment);
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
