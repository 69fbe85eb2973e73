/*
 * Turns SDL's event queue into viewer commands and passes pages and titles on to the screen it
 * owns. Open makes an object only once the screen exists, so the other methods use it without a
 * null check. TakeCommands offers each event to the screen first and looks up the remaining key
 * presses in a fixed table.
 */
#include "platform/sdl/sdl_view_window.h"

#include <SDL.h>

#include <array>
#include <utility>

#include "platform/sdl/sdl_screen.h"

namespace wire {

namespace {

struct KeyCommand {
  SDL_Keycode key;
  ViewCommand command;
};

// Modifiers are not compared, so Shift+S also gives kSave.
constexpr std::array<KeyCommand, 7> kKeyCommands = {{
    {SDLK_SPACE, ViewCommand::kPauseOrResume},
    {SDLK_RIGHT, ViewCommand::kStep},
    {SDLK_HOME, ViewCommand::kRestart},
    {SDLK_s, ViewCommand::kSave},
    {SDLK_PRINTSCREEN, ViewCommand::kSave},
    {SDLK_ESCAPE, ViewCommand::kQuit},
    {SDLK_q, ViewCommand::kQuit},
}};

}  // namespace

std::unique_ptr<SdlViewWindow> SdlViewWindow::Open() {
  std::unique_ptr<SdlScreen> screen = SdlScreen::Open("sbtool view");
  if (!screen) return nullptr;
  // Keys are read as SDL_KEYDOWN, so text input events are not needed.
  SDL_StopTextInput();
  return std::unique_ptr<SdlViewWindow>(new SdlViewWindow(std::move(screen)));
}

SdlViewWindow::SdlViewWindow(std::unique_ptr<SdlScreen> screen) : screen_(std::move(screen)) {}

// Defined here because unique_ptr needs the complete SdlScreen to delete it.
SdlViewWindow::~SdlViewWindow() = default;

void SdlViewWindow::Present(const Page& page) {
  screen_->Present(page);
}

void SdlViewWindow::SetTitle(const std::string& title) {
  screen_->SetTitle(title.c_str());
}

std::vector<ViewCommand> SdlViewWindow::TakeCommands() {
  std::vector<ViewCommand> commands;
  // SDL_PeepEvents does not gather events itself, so without this the loop would find no new
  // input.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (screen_->HandleWindowEvent(event)) continue;
    // Destroyed by another program (`xdotool windowclose`): as if closed.
    if (event.type == SDL_QUIT || screen_->DestroyedBy(event)) {
      commands.push_back(ViewCommand::kQuit);
    } else if (event.type == SDL_KEYDOWN) {
      for (const KeyCommand& entry : kKeyCommands) {
        // A held Right steps on; a held Space does not flicker between paused and running.
        const bool repeat_ok = entry.command == ViewCommand::kStep;
        if (entry.key == event.key.keysym.sym && (event.key.repeat == 0 || repeat_ok)) {
          commands.push_back(entry.command);
        }
      }
    }
  }
  return commands;
}

int SdlViewWindow::EventConnectionFd() const {
  return screen_->EventConnectionFd();
}

}  // namespace wire
