#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "demo/models_home.h"

namespace wire {

// What wiredemo's command line asks for. The demo takes no arguments: only --help and
// --version do anything (the first of them counts), and every other argument is ignored.
enum class DemoRequest { kRun, kHelp, kVersion };

// `args` without the program name.
DemoRequest ParseDemoRequest(std::span<const char* const> args);

// Where the demo draws. As a screensaver it is given a window: --window-id ID (decimal, or
// hexadecimal after 0x, as screensavers pass it), or --root: the screensaver's own window,
// which it names in XSCREENSAVER_WINDOW, else the root window. The single-dash spellings that
// screensaver programs take work too.
struct DemoWindow {
  enum class Kind { kOwn, kGiven, kRoot, kInvalid };
  Kind kind = Kind::kOwn;
  // With kGiven, the window's X id.
  unsigned long id = 0;
  // With kInvalid, the text that is no window id.
  std::string invalid;
};

// `args` without the program name; `screensaver_window` is XSCREENSAVER_WINDOW (or null).
DemoWindow ParseDemoWindow(std::span<const char* const> args, const char* screensaver_window);

// What --help or --version prints; the help names `models_home`, where this program's models
// are (ModelsHome: the source tree's for a build tree's wiredemo, else the installed ones).
std::string DemoHelpText(const std::filesystem::path& models_home = ModelsHome());
std::string DemoVersionText();

// Prints the text of kHelp or kVersion on standard output and returns the exit code: 0, or 1
// after a line on standard error when the text could not be written.
int PrintDemoInfo(DemoRequest request);

}  // namespace wire
