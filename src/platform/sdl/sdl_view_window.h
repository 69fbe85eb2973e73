#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/machine/page.h"

namespace wire {

class SdlScreen;

// What a model author asks of the viewer's window. The viewer is a tool, not the demo: only
// these keys mean something, and every other key is ignored.
enum class ViewCommand {
  kPauseOrResume,  // Space
  kStep,           // Right, while paused
  kRestart,        // Home
  kSave,           // s, Print Screen
  kQuit,           // Escape, q, closing the window
};

// The window of `sbtool view`: the demo's window (4:3, sharp, letterboxed, fullscreen by double
// click) with a title of its own, and the viewer's keys.
class SdlViewWindow {
 public:
  // Null when the window cannot be opened, with SDL's reason written to standard error.
  static std::unique_ptr<SdlViewWindow> Open();
  ~SdlViewWindow();
  SdlViewWindow(const SdlViewWindow&) = delete;
  SdlViewWindow& operator=(const SdlViewWindow&) = delete;

  // Shows `page` now (only what changed since the last one is sent).
  void Present(const Page& page);
  void SetTitle(const std::string& title);

  // Handles every window event already queued and returns the commands among them, in order.
  std::vector<ViewCommand> TakeCommands();

  // The window system connection's descriptor, readable when events come; -1 if unknown.
  int EventConnectionFd() const;

 private:
  explicit SdlViewWindow(std::unique_ptr<SdlScreen> screen);
  std::unique_ptr<SdlScreen> screen_;
};

}  // namespace wire
