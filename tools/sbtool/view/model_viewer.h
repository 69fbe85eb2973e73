#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demo/frame_step.h"
#include "model/model_motion.h"
#include "model/wire_model.h"
#include "platform/files/write_status.h"
#include "platform/machine/graphics.h"
#include "platform/machine/page.h"

namespace sbtool {

// What `sbtool view` shows and where it is in the tumble, apart from any window, so that tests
// drive it directly. The frames are the ones `sbtool render` draws: frame N of the viewer is
// render's frame N of the same file, whatever was saved on the way, because a model read
// again takes the motion of the one it replaces. A file that cannot be drawn never replaces
// the last good picture.
class ModelViewer {
 public:
  // `file` alone in the big box; or, with `scene_dir`, the demo's scene from that folder with
  // `file` standing in for the model it is named after.
  ModelViewer(std::filesystem::path file, std::optional<std::filesystem::path> scene_dir);

  // Empty when the scene has no model of the file's name (then nothing else may be called).
  const std::string& SetupError() const { return setup_error_; }

  // What a reading of the file came to.
  struct Reload {
    bool drawn = false;       // the new model is shown
    std::string diagnostics;  // `sbtool check`'s report of the file
    std::string status;       // for the title: "2 warnings", "run-time error 214 (...)", ...
  };

  // Reads the file again and redraws the frame shown with it; a model that cannot be read or
  // drawn leaves the last good one on the screen.
  Reload ReadFile();

  // At each retrace: draws the next frame unless paused or stopped by a run-time error, and
  // returns the page to show, or nullptr when the picture has not changed.
  const wire::Page* Tick();

  void TogglePause() { paused_ = !paused_; }
  bool Paused() const { return paused_; }
  // One frame on, while paused; returns the page to show, or nullptr.
  const wire::Page* Step();
  // The run-time error that stopped the tumble at the last Tick or Step, once; else empty.
  std::string TakeFrameError() { return std::exchange(frame_error_, {}); }
  // The tumble from its start: frame 1 is drawn at once, paused or not, so that what is
  // shown (and saved) is always the frame counted. Returns the page to show, or nullptr
  // after a run-time error.
  const wire::Page* Restart();

  // The frame shown (0 before the first) and its picture.
  std::int64_t ShownFrame() const { return shown_frame_; }
  const wire::Page& Shown() const { return shown_; }

  // Saves the picture shown as NAME-N.png (N the frame) in `dir`, byte for byte what
  // `sbtool render FILE --frame N` writes, without replacing a file; returns where.
  wire::WriteStatus SaveShown(const std::filesystem::path& dir, std::filesystem::path& saved) const;

 private:
  using Motion = wire::ModelMotion;
  std::vector<Motion> Motions() const;

  // Draws the frame after the one whose motion is `before`; false after a run-time error,
  // with its report in `error`.
  bool DrawFrame(const std::vector<Motion>& before, std::string& error);
  wire::WireModel ReadModel() const;

  std::filesystem::path file_;
  std::string setup_error_;
  wire::Graphics graphics_;
  std::vector<wire::WireModel> models_;
  // Which of models_ is read from the file.
  std::size_t file_model_ = 0;
  std::optional<wire::FrameStep> step_;

  wire::Page shown_{};
  std::int64_t shown_frame_ = 0;
  // The motion of every model before the shown frame was drawn, to draw it again.
  std::vector<Motion> before_shown_;
  bool paused_ = false;
  // A run-time error while drawing stops the tumble until the file is saved again.
  bool stopped_ = false;
  std::string frame_error_;
};

}  // namespace sbtool
