#include "sbtool/frame_source.h"

#include "model/model_loader.h"

namespace sbtool {

FrameSource::FrameSource() {
  graphics_.InitGraph(wire::kVgaDriver, wire::kVgaMedMode, "");
}

std::unique_ptr<FrameSource> FrameSource::ForScene(const std::filesystem::path& dir) {
  std::unique_ptr<FrameSource> source(new FrameSource());
  source->scene_.emplace(dir);
  source->graphics_.SetFill(wire::kBackgroundPattern, wire::kBackgroundColor);
  return source;
}

std::unique_ptr<FrameSource> FrameSource::ForModel(const std::filesystem::path& file) {
  std::unique_ptr<FrameSource> source(new FrameSource());
  // The big middle box, which the demo gives its two full-size models.
  const wire::ModelSettings& box = wire::kSceneModels[0];
  source->model_.emplace(box.left, box.top, box.width, box.height, "");
  wire::LoadModelFile(*source->model_, file);
  source->graphics_.SetFill(wire::kBackgroundPattern, wire::kBackgroundColor);
  return source;
}

const wire::Page& FrameSource::DrawNext() {
  ++frames_drawn_;
  // As in the demo's loop, odd frames go to page 1 and even frames to page 0.
  graphics_.DrawToPage(frames_drawn_ & 1);
  if (scene_) {
    scene_->DrawNextFrame(graphics_);
  } else {
    wire::DrawFrame(graphics_, std::span<wire::WireModel>(&*model_, 1));
  }
  return graphics_.PageAt(graphics_.DrawPage());
}

std::span<const wire::WireModel> FrameSource::Models() {
  // The factories fill either scene_ or model_, so without a scene there is a model to point at.
  if (scene_) return scene_->Models();
  return {&*model_, 1};
}

}  // namespace sbtool
