#include "sbtool/render_job.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "demo/scene.h"
#include "model/model_file_name.h"
#include "platform/dos/find_file.h"
#include "sbtool/atomic_output.h"
#include "sbtool/frame_source.h"
#include "sbtool/gif_animation.h"
#include "sbtool/png_image.h"
#include "sbtool/report_to_standard_error.h"
#include "sbtool/standard_input.h"
#include "sbtool/svg_picture.h"

namespace sbtool {

namespace {

constexpr int kExitCannotWrite = 2;

// Where frames come from; `model` is the model file to read, standard input already copied.
std::unique_ptr<FrameSource> SourceFor(const RenderJob& job, const std::filesystem::path& model) {
  return job.model.empty() ? FrameSource::ForScene(job.dir) : FrameSource::ForModel(model);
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
WriteStatus RenderPng(const RenderJob& job, const std::filesystem::path& model, int data_fd) {
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  while (source->FramesDrawn() < job.frame - 1) source->DrawNext();
  const IndexedImage image = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job), data_fd);
  return WritePng(out, image);
}

WriteStatus RenderSvg(const RenderJob& job, const std::filesystem::path& model, int data_fd) {
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  while (source->FramesDrawn() < job.frame) source->DrawNext();
  const std::string svg = SvgOfFrame(source->Models(), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job), data_fd);
  return WriteSvg(out, svg);
}

// Draws every frame of the animation once without keeping it. A model the demo cannot draw
// (in any frame, not only the first) then ends the run, as it ends the demo, before the file
// is opened, so that no temporary file is left behind by it.
void RehearseFrames(const RenderJob& job, const std::filesystem::path& model) {
  std::unique_ptr<FrameSource> rehearsal = SourceFor(job, model);
  while (rehearsal->FramesDrawn() < job.frames) rehearsal->DrawNext();
}

WriteStatus RenderGif(const RenderJob& job, const std::filesystem::path& model, int data_fd) {
  RehearseFrames(job, model);
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  const IndexedImage first = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job), data_fd);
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
  const ReportToStandardError reports;
  std::optional<StandardInputFile> standard_input;
  std::filesystem::path model = job.model;
  if (IsStandardInput(job.model)) {
    standard_input.emplace();
    if (!standard_input->ok()) {
      std::fprintf(stderr, "sbtool render: %s\n", standard_input->error().c_str());
      return kExitCannotWrite;
    }
    model = standard_input->path();
  }
  const int data_fd = reports.data_fd();
  const WriteStatus status = job.format == ImageFormat::kPng   ? RenderPng(job, model, data_fd)
                             : job.format == ImageFormat::kSvg ? RenderSvg(job, model, data_fd)
                                                               : RenderGif(job, model, data_fd);
  if (status.ok()) return 0;
  std::fprintf(stderr, "sbtool render: %s\n", status.error.c_str());
  return kExitCannotWrite;
}

}  // namespace sbtool
