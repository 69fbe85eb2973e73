#include "sbtool/render/render_job.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "demo/scene.h"
#include "model/model_file_name.h"
#include "platform/dos/find_file.h"
#include "platform/dos/run_error_meaning.h"
#include "platform/files/atomic_output.h"
#include "sbtool/frames/frame_source.h"
#include "sbtool/frames/svg_picture.h"
#include "sbtool/io/standard_input.h"
#include "sbtool/render/gif_animation.h"
#include "sbtool/render/png_image.h"

namespace sbtool {

using wire::Enlarge;
using wire::ImageOfPage;
using wire::IndexedImage;

namespace {

constexpr int kExitCannotWrite = 2;

std::unique_ptr<FrameSource> SourceFor(const RenderJob& job) {
  if (job.model.empty()) return FrameSource::ForScene(job.dir);
  if (IsStandardInput(job.model)) return FrameSource::ForModelText(job.standard_input);
  return FrameSource::ForModel(job.model);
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

}  // namespace

wire::WriteStatus WritePngFrame(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame - 1) source->DrawNext();
  const IndexedImage image = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  wire::AtomicOutput out(job.output, InputsOf(job));
  return WritePng(out, image);
}

wire::WriteStatus WriteSvgFrame(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame) source->DrawNext();
  const std::string svg = SvgOfFrame(source->Models(), job.enlargement);
  wire::AtomicOutput out(job.output, InputsOf(job));
  return WriteSvg(out, svg);
}

// Each frame is written as it is drawn. A model the demo cannot draw in a later frame throws
// its run-time error half-way: the output, never committed, is given up on the way out (a
// file's temporary removed), and a stream is held whole until the end so that it never
// receives half an animation.
wire::WriteStatus WriteGifAnimation(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  const IndexedImage first = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  wire::AtomicOutput out(job.output, InputsOf(job));
  out.HoldUntilCommit();
  GifAnimation gif(out, first.width_px, first.height_px);
  gif.AddFrame(first, GifFrameDelayCs(job.timing, 1));
  for (int frame = 2; frame <= job.frames && gif.ok(); ++frame) {
    gif.AddFrame(Enlarge(ImageOfPage(source->DrawNext()), job.enlargement),
                 GifFrameDelayCs(job.timing, frame));
  }
  return gif.Finish();
}

int RunRenderJob(RenderJob job) {
  if (IsStandardInput(job.model)) {
    const StandardInputStatus read = ReadStandardInput(job.standard_input);
    if (read.error.Failed()) {
      std::fprintf(stderr, "sbtool render: cannot read standard input: %s\n",
                   std::string(wire::RunErrorMeaning(read.error.code)).c_str());
      return kExitCannotWrite;
    }
    if (read.too_large) {
      std::fprintf(stderr, "sbtool render: %s\n", StandardInputTooLargeText().c_str());
      return kExitCannotWrite;
    }
  }
  const wire::WriteStatus status = job.format->write(job);
  if (status.ok()) return 0;
  std::fprintf(stderr, "sbtool render: %s\n", status.error.c_str());
  return kExitCannotWrite;
}

}  // namespace sbtool
