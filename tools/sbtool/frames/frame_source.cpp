/*
 * Starts graphics, loads the demo's whole scene or one model, and then builds the frame step over
 * those models; each DrawNext runs that step once.
 */
#include "sbtool/frames/frame_source.h"

namespace sbtool {

FrameSource::FrameSource() {
  wire::StartGraphics(graphics_);
}

std::unique_ptr<FrameSource> FrameSource::ForScene(const std::filesystem::path& dir) {
  std::unique_ptr<FrameSource> source(new FrameSource());
  source->scene_.emplace(dir);
  source->step_.emplace(source->graphics_, source->scene_->Models());
  return source;
}

template <typename Make>
std::unique_ptr<FrameSource> FrameSource::ForLoneModel(const Make& make) {
  std::unique_ptr<FrameSource> source(new FrameSource());
  source->model_.emplace(make());
  // The step gets a view of model_, so the model must already be in place. Both live in the heap
  // object, so returning the unique_ptr moves neither.
  source->step_.emplace(source->graphics_, std::span<wire::WireModel>(&*source->model_, 1));
  return source;
}

std::unique_ptr<FrameSource> FrameSource::ForModel(const std::filesystem::path& file) {
  return ForLoneModel([&file] { return wire::MakeLoneModel(file); });
}

std::unique_ptr<FrameSource> FrameSource::ForModelText(std::string_view bytes) {
  return ForLoneModel([bytes] { return wire::MakeLoneModelOfText(bytes); });
}

const wire::Page& FrameSource::DrawNext() {
  return step_->DrawNextFrame();
}

std::span<const wire::WireModel> FrameSource::Models() {
  if (scene_) return scene_->Models();
  return {&*model_, 1};
}

}  // namespace sbtool
