#include "platform/sdl_display.h"

#include <SDL.h>

#include <thread>

#include "platform/sdl_keyboard.h"
#include "platform/sdl_screen.h"

namespace wire {

namespace {

// A closed window counts as one keystroke; which character it gives does not matter.
constexpr std::uint8_t kWindowClosedCharacter = 0x1B;

// Below this the last part of a wait is one precise sleep instead of waiting for events,
// whose timeout has only whole milliseconds.
constexpr std::chrono::milliseconds kPreciseSleep{2};

// InitGraph clears both pages, so black is what the window shows until the first retrace.
constexpr Page kBlackPage{};

void HandleEvent(const SDL_Event& event, KeyBuffer& keys, SdlScreen& screen) {
  switch (event.type) {
    case SDL_KEYDOWN:
      AddKeystroke(event.key.keysym, keys);
      break;
    case SDL_QUIT:
      keys.PushCharacter(kWindowClosedCharacter);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT && event.button.clicks == 2) {
        screen.ToggleFullscreen();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      screen.ForgetRenderTargets();
      break;
    default:
      break;
  }
}

}  // namespace

SdlDisplay::SdlDisplay() = default;
SdlDisplay::~SdlDisplay() = default;

bool SdlDisplay::Open() {
  screen_ = SdlScreen::Open();
  if (!screen_) return false;
  // Typed text is not wanted, only key presses; this also keeps input methods out.
  SDL_StopTextInput();
  screen_->Present(kBlackPage);
  clock_.emplace(event_wait_);
  return true;
}

void SdlDisplay::Close() {
  screen_.reset();
}

void SdlDisplay::WaitRetrace(const Page& shown) {
  if (!clock_) return;
  clock_->WaitRetrace();
  PumpEvents();
  if (screen_) screen_->Present(shown);
}

bool SdlDisplay::KeyWaiting() {
  PumpEvents();
  return keys_.KeyWaiting();
}

std::uint8_t SdlDisplay::TakeKey() {
  // Like the keyboard service, this waits for a key when none is there.
  PumpEvents();
  while (!keys_.KeyWaiting()) WaitForEvents(std::chrono::milliseconds{50});
  return keys_.TakeKey();
}

void SdlDisplay::PumpEvents() {
  if (break_signal_.Raised()) keys_.NoteBreak();
  if (!screen_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) HandleEvent(event, keys_, *screen_);
}

void SdlDisplay::WaitForEvents(std::chrono::milliseconds timeout) {
  if (!screen_) {
    std::this_thread::sleep_for(timeout);
  } else {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count())) != 0) {
      HandleEvent(event, keys_, *screen_);
    }
  }
  PumpEvents();
}

std::chrono::nanoseconds SdlDisplay::EventWait::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void SdlDisplay::EventWait::SleepUntil(std::chrono::nanoseconds deadline) {
  const std::chrono::nanoseconds remaining = deadline - Now();
  if (remaining > kPreciseSleep) {
    // Wake a millisecond early at most; the rest is the precise sleep below.
    display_.WaitForEvents(
        std::chrono::duration_cast<std::chrono::milliseconds>(remaining - kPreciseSleep / 2));
  } else {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point{
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)});
  }
}

}  // namespace wire
