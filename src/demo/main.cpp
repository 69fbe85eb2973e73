// wiredemo: the four tumbling models in a window until a key is pressed. The model files are
// read from the current directory; the command line answers --help and --version, and gives
// a screensaver's window to draw in.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "demo/command_line.h"
#include "demo/demo_error_sites.h"
#include "demo/frame_loop.h"
#include "demo/missing_models_note.h"
#include "platform/dos/runtime_error.h"
#include "platform/machine/graphics.h"
#include "platform/present/window_icon.h"
#include "platform/sdl/sdl_display.h"

int main(int argc, char** argv) {
  // Nothing the demo writes (the note on missing models, a report) may end it by SIGPIPE when
  // its reader is gone: its exit code is always its own.
  std::signal(SIGPIPE, SIG_IGN);
  const auto args =
      std::span<const char* const>(argv + (argc > 0 ? 1 : 0), argc > 0 ? argc - 1 : 0);
  if (const wire::DemoRequest request = wire::ParseDemoRequest(args);
      request != wire::DemoRequest::kRun) {
    return wire::PrintDemoInfo(request);
  }
  const wire::DemoWindow window = wire::ParseDemoWindow(args, std::getenv("XSCREENSAVER_WINDOW"));
  if (window.kind == wire::DemoWindow::Kind::kInvalid) {
    if (window.invalid.empty()) {
      std::fputs("wiredemo: --window-id needs a window id\n", stderr);
    } else {
      std::fprintf(stderr, "wiredemo: \"%s\" is no window id (a number, or 0x and hex digits)\n",
                   window.invalid.c_str());
    }
    return 1;
  }
  if (const std::string note = wire::MissingModelsNote("."); !note.empty()) {
    std::fputs(note.c_str(), stderr);
  }
  std::optional<wire::GivenWindow> given;
  if (window.kind == wire::DemoWindow::Kind::kGiven) given = wire::GivenWindow{window.id};
  if (window.kind == wire::DemoWindow::Kind::kRoot) given = wire::GivenWindow{};
  wire::SdlDisplay display(wire::WindowIconPng(), given);
  wire::Graphics graphics(&display);
  // The edge of the run: a run-time error's report goes to standard output, and the window is
  // left as the failure found it until the process ends.
  return wire::AtProgramEdge(STDOUT_FILENO, wire::error_site::kDemoRun,
                             [&] { return wire::RunDemo(graphics, display, "."); });
}
