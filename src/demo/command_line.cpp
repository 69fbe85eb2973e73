#include "demo/command_line.h"

#include <cstdio>
#include <string_view>

#include "project_info.h"

namespace wire {

DemoRequest ParseDemoRequest(std::span<const char* const> args) {
  for (const std::string_view arg : args) {
    if (arg == "--help") return DemoRequest::kHelp;
    if (arg == "--version") return DemoRequest::kVersion;
  }
  return DemoRequest::kRun;
}

std::string DemoHelpText() {
  return std::string(
             "Usage: wiredemo [--help | --version]\n"
             "\n"
             "Four wireframe models tumble in a window until a key is pressed. They are\n"
             "read from the current directory: ThreeD.SB, Crystal.SB, AirPlane.SB and\n"
             "StarWars.SB. The installed models are in ") +
         kInstalledModelsDir +
         ".\n"
         "\n"
         "Any key, or closing the window, ends the demo with exit code 0; Ctrl-C ends it\n"
         "with 255. Without a display it exits with 1. As on the PC, a few keys do not end\n"
         "it: Pause (or Ctrl-Num Lock) freezes it until the next key; Print Screen saves\n"
         "the picture shown as wiredemo-frame-N.png in your pictures folder\n"
         "(XDG_PICTURES_DIR, else your home folder); Scroll Lock switches between smooth,\n"
         "hard and square pixels. A double click toggles fullscreen.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

std::string DemoVersionText() {
  return std::string("wiredemo ") + kProjectVersion + "\n";
}

int PrintDemoInfo(DemoRequest request) {
  const std::string text = request == DemoRequest::kHelp ? DemoHelpText() : DemoVersionText();
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("wiredemo: cannot write to standard output\n", stderr);
  return 1;
}

}  // namespace wire
