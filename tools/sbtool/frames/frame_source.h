#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "model/wire_model.h"
#include "platform/machine/graphics.h"

namespace sbtool {

// Frames as the demo draws them, off-screen: the whole scene, or one model alone in the big
// middle box. Graphics starts before anything is loaded, as in the demo, so a model file that
// cannot be read throws the demo's run-time error first.
class FrameSource {
 public:
  // The demo's four models, read from `dir`.
  static std::unique_ptr<FrameSource> ForScene(const std::filesystem::path& dir);
  // The model in `file` alone, in the box (120, 25, 400, 300) with the model defaults
  // (Step 0.05, Scale 1, LineColor 15).
  static std::unique_ptr<FrameSource> ForModel(const std::filesystem::path& file);
  // The same for a model file's bytes (standard input's), which must outlive the source.
  static std::unique_ptr<FrameSource> ForModelText(std::string_view bytes);

  // Draws the next frame of the loop and returns it.
  const wire::Page& DrawNext();
  int FramesDrawn() const { return static_cast<int>(step_->FramesRun()); }
  // The models in drawing order, as of the last frame drawn.
  std::span<const wire::WireModel> Models();

 private:
  FrameSource();
  // Graphics starts before `make` loads the model.
  template <typename Make>
  static std::unique_ptr<FrameSource> ForLoneModel(const Make& make);

  wire::Graphics graphics_;
  std::optional<wire::Scene> scene_;
  std::optional<wire::WireModel> model_;
  // Made once the models are loaded.
  std::optional<wire::FrameStep> step_;
};

}  // namespace sbtool
