#include "sbtool/render_job.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <vector>

#include "demo/scene.h"
#include "model/model_file_name.h"
#include "platform/find_file.h"
#include "sbtool/atomic_output.h"
#include "sbtool/frame_source.h"
#include "sbtool/gif_animation.h"
#include "sbtool/png_image.h"
#include "sbtool/svg_picture.h"

namespace sbtool {

namespace {

constexpr int kExitCannotWrite = 2;

std::unique_ptr<FrameSource> SourceFor(const RenderJob& job) {
  return job.model.empty() ? FrameSource::ForScene(job.dir) : FrameSource::ForModel(job.model);
}

// The model files the job reads, which its output must not replace.
std::vector<std::filesystem::path> InputsOf(const RenderJob& job) {
  if (!job.model.empty()) return {job.model};
  std::vector<std::filesystem::path> inputs;
  for (const wire::ModelSettings& model : wire::kSceneModels) {
    const std::string found = wire::FindFile(job.dir, wire::ModelFileName(model.name));
    if (!found.empty()) inputs.push_back(job.dir / found);
  }
  return inputs;
}

// The picture is drawn before the output is opened: a model that ends the run with a
// run-time error leaves nothing behind.
WriteStatus RenderPng(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame - 1) source->DrawNext();
  const IndexedImage image = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  return WritePng(out, image);
}

WriteStatus RenderSvg(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame) source->DrawNext();
  const std::string svg = SvgOfFrame(source->Models(), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  return WriteSvg(out, svg);
}

// Draws every frame of the animation once without keeping it. A model the demo cannot draw
// (in any frame, not only the first) then ends the run, as it ends the demo, before the file
// is opened, so that no temporary file is left behind by it.
void RehearseFrames(const RenderJob& job) {
  std::unique_ptr<FrameSource> rehearsal = SourceFor(job);
  while (rehearsal->FramesDrawn() < job.frames) rehearsal->DrawNext();
}

WriteStatus RenderGif(const RenderJob& job) {
  RehearseFrames(job);
  std::unique_ptr<FrameSource> source = SourceFor(job);
  const IndexedImage first = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  GifAnimation gif(out, first.width_px, first.height_px);
  gif.AddFrame(first, GifFrameDelayCs(job.timing, 1));
  for (int frame = 2; frame <= job.frames && gif.ok(); ++frame) {
    gif.AddFrame(Enlarge(ImageOfPage(source->DrawNext()), job.enlargement),
                 GifFrameDelayCs(job.timing, frame));
  }
  return gif.Finish();
}

}  // namespace

std::optional<ImageFormat> FormatOfOutput(const std::filesystem::path& output) {
  std::string extension = output.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".png") return ImageFormat::kPng;
  if (extension == ".gif") return ImageFormat::kGif;
  if (extension == ".svg") return ImageFormat::kSvg;
  return std::nullopt;
}

int RunRenderJob(const RenderJob& job) {
  const WriteStatus status = job.format == ImageFormat::kPng   ? RenderPng(job)
                             : job.format == ImageFormat::kSvg ? RenderSvg(job)
                                                               : RenderGif(job);
  if (status.ok()) return 0;
  std::fprintf(stderr, "sbtool render: %s\n", status.error.c_str());
  return kExitCannotWrite;
}

}  // namespace sbtool
