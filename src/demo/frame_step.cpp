#include "demo/frame_step.h"

#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/present/display.h"
#include "platform/present/retrace_clock.h"

namespace wire {

void StartGraphics(Graphics& graphics) {
  graphics.InitGraph(kVgaDriver, kVgaMedMode, "");
}

FrameStep::FrameStep(Graphics& graphics, std::span<WireModel> models)
    : graphics_(graphics), models_(models) {
  graphics_.SetFill(kBackgroundPattern, kBackgroundColor);
}

bool FrameStep::Frame(Display* display, KeySource* keys) {
  // The page drawn last frame becomes visible at the coming retrace; clearing the page that
  // was visible may start only once the retrace has begun.
  graphics_.ShowPage(demo_page_ ? 1 : 0);
  graphics_.DrawToPage(demo_page_ ? 0 : 1);
  const bool seen =
      display == nullptr || display->WaitRetrace(graphics_.PageAt(graphics_.ShownPage()));
  // A page nobody will see is not drawn, but the motion and its placing on the screen go on,
  // and with them their run-time errors, at the same frame.
  if (seen) graphics_.FillBar(0, 0, kScreenWidthPx - 1, kScreenHeightPx - 1);
  for (WireModel& model : models_) {
    model.Turn();
    if (seen) {
      model.Draw(graphics_);
    } else {
      model.PlacePoints();
    }
  }
  demo_page_ = !demo_page_;
  ++frames_run_;
  return keys != nullptr && keys->KeyWaiting();
}

bool FrameStep::RunFrame(Display& display) {
  return !Frame(&display, &display);
}

FrameStep::DueFrames FrameStep::RunDueFrames(RetraceClock& clock, KeySource& keys) {
  DueFrames result;
  if (!loop_ended_) {
    // These retraces have begun already, so their frames have nothing to wait for.
    const std::int64_t due = clock.TakeRetracesBegun(kMostFramesPerCall);
    while (result.frames_run < due && !loop_ended_) {
      loop_ended_ = Frame(nullptr, &keys);
      ++result.frames_run;
    }
  }
  result.loop_ended = loop_ended_;
  result.shown = &graphics_.PageAt(graphics_.ShownPage());
  return result;
}

const Page& FrameStep::DrawNextFrame() {
  Frame(nullptr, nullptr);
  return graphics_.PageAt(graphics_.DrawPage());
}

}  // namespace wire
