/*
 * Turns the demo's arguments into two separate answers, what to print and which window to draw in,
 * and builds and prints the help and version texts. Both parsers walk the same arguments from left
 * to right, return at the first option they know and step over the rest silently. main asks for
 * the request first, so --help wins over a window option wherever it stands. The key list in the
 * help comes from the machine-key table.
 */
#include "demo/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/dos/machine_keys.h"
#include "project_info.h"

namespace wire {

DemoRequest ParseDemoRequest(std::span<const char* const> args) {
  for (const std::string_view arg : args) {
    if (arg == "--help") return DemoRequest::kHelp;
    if (arg == "--version") return DemoRequest::kVersion;
  }
  return DemoRequest::kRun;
}

namespace {

// `name` in the spelling of screensaver programs (-root) or in ours (--root).
bool IsOption(std::string_view arg, std::string_view name) {
  // `name` carries one dash itself: for "-root" the first test takes -root, the second drops a
  // dash and takes --root.
  return arg == name || (arg.starts_with("-") && arg.substr(1) == name);
}

// A window id as X prints it: decimal, or hexadecimal after 0x.
DemoWindow WindowById(std::string_view text) {
  const bool hex = text.starts_with("0x") || text.starts_with("0X");
  const std::string_view digits = hex ? text.substr(2) : text;
  unsigned long id = 0;
  // from_chars reads no 0x prefix, even in base 16, so the prefix is cut off beforehand.
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), id, hex ? 16 : 10);
  // Parsing stops at the first unusable character, so only the comparison with the end rejects
  // 12ab. A bare 0x leaves no digits, and a number too large sets `error`.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || id == 0) {
    return {DemoWindow::Kind::kInvalid, 0, std::string(text)};
  }
  return {DemoWindow::Kind::kGiven, id, {}};
}

// The keys that do not end the demo as any key does, a line for each thing they do, from the
// one table of them: "  Pause, Ctrl-Num Lock   freeze it ...", wrapped within 80 columns.
std::string KeysText() {
  constexpr std::size_t kEffectColumn = 25;
  constexpr std::size_t kWidth = 80;
  std::string text;
  std::vector<MachineKey> done;
  for (const MachineKeyPress& press : MachineKeyPresses()) {
    if (std::find(done.begin(), done.end(), press.action) != done.end()) continue;
    done.push_back(press.action);
    std::string line = "  ";
    for (const MachineKeyPress& other : MachineKeyPresses()) {
      if (other.action != press.action) continue;
      if (line.size() > 2) line += ", ";
      line += other.label;
    }
    // At least one blank follows the labels, even when they reach past the effect column.
    line.resize(std::max(line.size() + 1, kEffectColumn), ' ');
    std::string_view effect = EffectOf(press.action);
    while (!effect.empty()) {
      std::size_t take = effect.size();
      // Breaks at the last blank that still fits: after 25 columns that is index 55 at most, which
      // fills the line to exactly 80.
      if (line.size() + take > kWidth) take = effect.rfind(' ', kWidth - line.size());
      text += line;
      text += effect.substr(0, take);
      text += '\n';
      // Drops the blank at the break too; the last piece has none, hence the min.
      effect.remove_prefix(std::min(effect.size(), take + 1));
      line.assign(kEffectColumn, ' ');
    }
  }
  return text;
}

}  // namespace

DemoWindow ParseDemoWindow(std::span<const char* const> args, const char* screensaver_window) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (IsOption(arg, "-window-id")) {
      // The next argument is taken as the id even if it looks like an option. With none left, the
      // empty text tells main that the id is missing.
      return i + 1 < args.size() ? WindowById(args[i + 1])
                                 : DemoWindow{DemoWindow::Kind::kInvalid, 0, {}};
    }
    if (IsOption(arg, "-root")) {
      if (screensaver_window == nullptr || *screensaver_window == '\0') {
        return {DemoWindow::Kind::kRoot, 0, {}};
      }
      // A malformed value gives kInvalid; it does not fall back to the root window.
      return WindowById(screensaver_window);
    }
  }
  return {};
}

std::string DemoHelpText(const std::filesystem::path& models_home) {
  return std::string(
             "Usage: wiredemo [--help | --version]\n"
             "       wiredemo --root | --window-id ID\n"
             "\n"
             "Four wireframe models tumble in a window until a key is pressed. They are\n"
             "read from the current directory: ThreeD.SB, Crystal.SB, AirPlane.SB and\n"
             "StarWars.SB. The models that came with this wiredemo are in\n") +
         models_home.string() +
         ".\n"
         "\n"
         "Any key, or closing the window, ends the demo with exit code 0; without a\n"
         "display it exits with 1. As on the PC, a few keys do something else:\n" +
         KeysText() +
         "A double click toggles fullscreen.\n"
         "\n"
         "As a screensaver it draws in a window it is given, keys go to the screensaver,\n"
         "and SIGTERM ends it with exit code 0.\n"
         "\n"
         "  --help          show this text and exit\n"
         "  --version       show the version and exit\n"
         "  --root          draw in the screensaver's window (XSCREENSAVER_WINDOW), or\n"
         "                  else in the root window\n"
         "  --window-id ID  draw in the X window ID (decimal, or hexadecimal after 0x)\n";
}

std::string DemoVersionText() {
  return std::string("wiredemo ") + kProjectVersion + "\n";
}

int PrintDemoInfo(DemoRequest request) {
  const std::string text = request == DemoRequest::kHelp ? DemoHelpText() : DemoVersionText();
  // Output is buffered, so a failed write may show only at the flush.
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("wiredemo: cannot write to standard output\n", stderr);
  return 1;
}

}  // namespace wire
