#pragma once

#include <cstdint>
#include <span>

#include "model/wire_model.h"
#include "platform/machine/page.h"

namespace wire {

class Display;
class Graphics;
class KeySource;
class RetraceClock;

// Starts graphics in the demo's only mode (VGA, 640 x 350, two pages). Its result is not
// examined: when graphics did not start, the first graphics call after it, the fill set by
// FrameStep, ends the program with exit code 1. Call it before loading the models, so that
// a model file that cannot be read is reported first, as in the demo.
void StartGraphics(Graphics& graphics);

// The demo's frame, written once for every host: the desktop loop, the browser, sbtool's
// renderer, the tests and the benchmarks all draw through it, so the order of the calls lives
// here only. One frame is:
//   ShowPage(p), DrawToPage(not p), [the retrace begins: the screen shows page p],
//   FillBar over the whole page, Turn then Draw of each model in order, p := not p,
//   where a page the display says nobody will see is not filled or drawn, but each model is
//   still turned and its points placed (with their run-time errors, at the same frame);
//   and for a host with a keyboard, the loop ends when KeyWaiting() is true.
// The first frame draws on page 1 while page 0 is shown.
class FrameStep {
 public:
  // At most this many frames are run by one RunDueFrames: a tenth of a second of motion.
  static constexpr std::int64_t kMostFramesPerCall = 7;

  // Sets the background fill on graphics started by StartGraphics. `models` are drawn in
  // order, later ones over earlier ones; both must outlive the step.
  FrameStep(Graphics& graphics, std::span<WireModel> models);

  // A host that can block (the desktop): one frame, waiting in display.WaitRetrace, which is
  // handed the page to show from that retrace on. Returns false once a key is waiting: the
  // loop has ended, and the caller drains the keys and closes graphics.
  [[nodiscard]] bool RunFrame(Display& display);

  // What RunDueFrames did, and what the host shows now.
  struct DueFrames {
    // The page the screen shows from the last retrace that has come until the next one: the
    // one the last ShowPage selected (page 0, black, before the first frame). Present it
    // whole; it stays valid and unchanged until the next call into this step.
    const Page* shown = nullptr;
    // Frames run by this call, 0 to kMostFramesPerCall.
    std::int64_t frames_run = 0;
    // True once a key is waiting after a frame: the loop has ended. Drain the keys with
    // TakeKey while KeyWaiting, then CloseGraphics; later calls run no more frames.
    bool loop_ended = false;
  };

  // A host that must not block (the browser's animation callback), called as often as it
  // likes: runs one frame for every retrace of `clock` that has begun since the last call,
  // oldest first, stopping early when a key is waiting after a frame, and returns the page to
  // show now. It never sleeps and never waits for a retrace. When more than kMostFramesPerCall
  // retraces have come (a hidden tab, a stopped process), only that many frames run and the
  // clock jumps to now: the rest are missed, as on the desktop when a frame takes too long,
  // so there is never a backlog to catch up. A call with no retrace due runs nothing and
  // returns the page shown already. `clock` must be used for nothing else meanwhile.
  //
  // A browser host, in outline (its TimeSource's SleepUntil is never called here):
  //   StartGraphics(graphics);  Scene scene(dir);  FrameStep step(graphics, scene.Models());
  //   RetraceClock clock(time);  // after loading, so the first call has no backlog
  //   on each animation callback:
  //     const FrameStep::DueFrames due = step.RunDueFrames(clock, keys);
  //     ShowOnCanvas(*due.shown);
  //     if (due.loop_ended) { while (keys.KeyWaiting()) keys.TakeKey();
  //                           graphics.CloseGraphics(); stop the callbacks; }
  DueFrames RunDueFrames(RetraceClock& clock, KeySource& keys);

  // Off-screen (sbtool, tests, benchmarks): one frame with no retrace and no keyboard.
  // Returns the page it drew, which holds the frame until the next frame but one.
  const Page& DrawNextFrame();

  std::int64_t FramesRun() const { return frames_run_; }

 private:
  // One frame. `display`, when given, is waited on for the retrace; `keys`, when given, is
  // asked afterwards whether a key is waiting, which is what this returns.
  bool Frame(Display* display, KeySource* keys);

  Graphics& graphics_;
  std::span<WireModel> models_;
  // The page shown in the current frame; drawing goes to the other one.
  bool demo_page_ = false;
  bool loop_ended_ = false;
  std::int64_t frames_run_ = 0;
};

}  // namespace wire
