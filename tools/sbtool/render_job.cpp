#include "sbtool/render_job.h"

#include <cctype>
#include <cstdio>
#include <memory>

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

WriteStatus RenderPng(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame - 1) source->DrawNext();
  return WritePng(job.output, Enlarge(ImageOfPage(source->DrawNext()), job.enlargement));
}

WriteStatus RenderSvg(const RenderJob& job) {
  std::unique_ptr<FrameSource> source = SourceFor(job);
  while (source->FramesDrawn() < job.frame) source->DrawNext();
  return WriteSvg(job.output, SvgOfFrame(source->Models(), job.enlargement));
}

// Draws every frame of the animation once without keeping it. A model the demo cannot draw
// (in any frame, not only the first) then ends the run, as it ends the demo, before the file
// is created, so an existing file of that name is never left truncated.
void RehearseFrames(const RenderJob& job) {
  std::unique_ptr<FrameSource> rehearsal = SourceFor(job);
  while (rehearsal->FramesDrawn() < job.frames) rehearsal->DrawNext();
}

WriteStatus RenderGif(const RenderJob& job) {
  RehearseFrames(job);
  std::unique_ptr<FrameSource> source = SourceFor(job);
  const IndexedImage first = Enlarge(ImageOfPage(source->DrawNext()), job.enlargement);
  GifAnimation gif(job.output, first.width_px, first.height_px);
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
