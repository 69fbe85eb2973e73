#include "platform/sdl/sdl_display.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

#include "platform/sdl/pictures_folder.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/sdl_keyboard.h"
#include "platform/sdl/sdl_screen.h"

namespace wire {

namespace {

// A closed window counts as one keystroke; which character it gives does not matter.
constexpr std::uint8_t kWindowClosedCharacter = 0x1B;

constexpr std::chrono::milliseconds kFirstRetraceIn{1};

// While nobody sees the window, the frames of this many retraces run in one go after one
// sleep: a tenth of a second of motion, as in a browser's hidden tab.
constexpr std::int64_t kRetracesPerHiddenWait = 7;

// Paused, the process wakes this often at most, to hide an idle pointer.
constexpr int kPausedWakeMs = 500;

}  // namespace

SdlDisplay::SdlDisplay(std::span<const std::uint8_t> icon_png,
                       const std::optional<GivenWindow>& given, std::filesystem::path models_dir)
    : icon_png_(icon_png), given_(given), models_dir_(std::move(models_dir)) {
  if (given_) end_signal_.emplace(SIGTERM);
}
SdlDisplay::~SdlDisplay() = default;

bool SdlDisplay::Open() {
  screen_ = SdlScreen::Open("wiredemo", icon_png_, given_);
  if (!screen_) return false;
  events_fd_ = screen_->EventConnectionFd();
  // Typed text is not wanted, only key presses; this also keeps input methods out.
  SDL_StopTextInput();
  return true;
}

void SdlDisplay::Close() {
  screen_.reset();
}

bool SdlDisplay::WaitRetrace(const Page& shown) {
  if (!screen_) return true;
  // The emulated monitor starts with the first wait, its first retrace just after: the first
  // frame, drawn after that retrace, shows at the next one.
  if (!clock_) clock_.emplace(steady_sleep_, kFirstRetraceIn);
  ++waits_;
  if (retraces_begun_ == 0) {
    WaitForRetraces();
    // Once a sleep: a key pressed during it is seen here, within a frame of its retrace.
    PumpEvents();
    if (paused_) StayPaused();
    screen_->UpdatePointer(false);
  }
  --retraces_begun_;
  // Frames of retraces already passed run back to back, and only the last one is shown.
  if (retraces_begun_ == 0 && screen_->Present(shown)) shown_frame_ = waits_ - 1;
  // A hidden window shows nothing until its events are handled at the next wait, where
  // presenting takes the page drawn in the batch's last frame but one; with a batch of one,
  // the last frame's. Pages drawn before those are drawn over unseen.
  return retraces_begun_ <= 1 || !screen_->Hidden();
}

void SdlDisplay::WaitForRetraces() {
  if (!screen_->Hidden()) {
    clock_->WaitRetrace();
    retraces_begun_ = 1;
    return;
  }
  // A hidden window is woken by its events (shown again, closed, a key sent to it).
  steady_sleep_.wake_fd = events_fd_;
  retraces_begun_ = clock_->WaitRetraces(kRetracesPerHiddenWait);
  steady_sleep_.wake_fd = -1;
}

void SdlDisplay::StayPaused() {
  // A break or a closed window is a keystroke that ends the pause, and then the demo.
  while (paused_ && !keys_.KeyWaiting()) {
    pollfd wakes[] = {{events_fd_, POLLIN, 0}, {break_signal_.Fd(), POLLIN, 0}};
    poll(wakes, 2, kPausedWakeMs);
    PumpEvents();
    screen_->UpdatePointer(false);
    // The frozen picture again when the window lost it or took another look.
    if (screen_->NeedsWholeUpdate()) screen_->PresentAgain();
  }
  paused_ = false;
  // The clock jumps to now: the retraces passed while paused are missed, never caught up.
  clock_->TakeRetracesBegun(0);
  retraces_begun_ = 1;
}

void SdlDisplay::SaveShownPage() {
  const std::string line = SaveScreenshot(screen_->Shown(), shown_frame_,
                                          PicturesFolder(ProcessEnvironment), models_dir_);
  std::fputs(line.c_str(), stderr);
}

void SdlDisplay::HandleKey(const SDL_KeyboardEvent& key) {
  switch (MachineKeyOf(key.keysym)) {
    case MachineKey::kPause:
      paused_ = true;
      return;
    case MachineKey::kPrintScreen:
      // Held down, it repeats; one picture per press.
      if (key.repeat == 0) SaveShownPage();
      return;
    case MachineKey::kScrollLock:
      if (key.repeat == 0) screen_->NextLook();
      return;
    case MachineKey::kBreak:  // a keystroke of the buffer's
    case MachineKey::kNone:
      break;
  }
  if (!paused_) {
    AddKeystroke(key.keysym, keys_);
    return;
  }
  // Paused, the next keystroke resumes and goes no further; a break stays a break.
  KeyBuffer swallowed;
  AddKeystroke(key.keysym, swallowed);
  if (swallowed.BreakNoted()) keys_.NoteBreak();
  if (swallowed.KeyWaiting()) paused_ = false;
}

void SdlDisplay::HandleEvent(const SDL_Event& event) {
  if (screen_->HandleWindowEvent(event)) return;
  switch (event.type) {
    case SDL_KEYDOWN:
      HandleKey(event.key);
      break;
    case SDL_QUIT:
      keys_.PushCharacter(kWindowClosedCharacter);
      break;
    case SDL_SYSWMEVENT:
      // Destroyed by another program: as if closed.
      if (screen_->DestroyedBy(event)) keys_.PushCharacter(kWindowClosedCharacter);
      break;
    default:
      break;
  }
}

bool SdlDisplay::KeyWaiting() {
  // The events of this frame were taken at its retrace.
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
  if (end_signal_ && !end_noted_ && end_signal_->Raised()) {
    keys_.PushCharacter(kWindowClosedCharacter);
    end_noted_ = true;
  }
  if (!screen_) return;
  // One read of the window system's queue, then only what it brought: SDL_PollEvent would
  // read the queue again for every event.
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    HandleEvent(event);
  }
}

void SdlDisplay::WaitForEvents(std::chrono::milliseconds timeout) {
  if (!screen_) {
    std::this_thread::sleep_for(timeout);
  } else {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout.count())) != 0) {
      HandleEvent(event);
    }
  }
  PumpEvents();
}

std::chrono::nanoseconds SdlDisplay::SteadySleep::Now() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

void SdlDisplay::SteadySleep::SleepUntil(std::chrono::nanoseconds deadline) {
  if (wake_fd >= 0) {
    // Waits on the connection itself rather than through SDL's event wait, whose wake-up
    // message, sent on a second connection, can reach the server after the window is gone
    // when the demo ends at once on the event, and end the program with an X error.
    const std::chrono::nanoseconds left = std::max(deadline - Now(), std::chrono::nanoseconds{0});
    const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                           static_cast<long>(left.count() % 1'000'000'000)};
    pollfd connection{wake_fd, POLLIN, 0};
    ppoll(&connection, 1, &timeout, nullptr);
    return;
  }
  // One sleep to the retrace; events wait for it.
  std::this_thread::sleep_until(std::chrono::steady_clock::time_point{
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)});
}

}  // namespace wire
