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
#include "sbtool/standard_input.h"
#include "sbtool/svg_picture.h"

namespace sbtool {

using wire::Enlarge;
using wire::ImageOfPage;
using wire::IndexedImage;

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
WriteStatus RenderPng(const RenderJob& job, const std::filesystem::path& model) {
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  while (source->FramesDrawn() < job.frame - 1) source->DrawNext();
  const IndexedImage image = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  return WritePng(out, image);
}

WriteStatus RenderSvg(const RenderJob& job, const std::filesystem::path& model) {
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  while (source->FramesDrawn() < job.frame) source->DrawNext();
  const std::string svg = SvgOfFrame(source->Models(), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  return WriteSvg(out, svg);
}

// Each frame is written as it is drawn. A model the demo cannot draw in a later frame throws
// its run-time error half-way: the output, never committed, is given up on the way out (a
// file's temporary removed), and a stream is held whole until the end so that it never
// receives half an animation.
WriteStatus RenderGif(const RenderJob& job, const std::filesystem::path& model) {
  std::unique_ptr<FrameSource> source = SourceFor(job, model);
  const IndexedImage first = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  AtomicOutput out(job.output, InputsOf(job));
  out.HoldUntilCommit();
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
  const WriteStatus status = job.format == ImageFormat::kPng   ? RenderPng(job, model)
                             : job.format == ImageFormat::kSvg ? RenderSvg(job, model)
                                                               : RenderGif(job, model);
  if (status.ok()) return 0;
  std::fprintf(stderr, "sbtool render: %s\n", status.error.c_str());
  return kExitCannotWrite;
}

}  // namespace sbtool
