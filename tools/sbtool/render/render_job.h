#pragma once

#include <filesystem>
#include <string>

#include "platform/files/write_status.h"
#include "platform/image/indexed_image.h"
#include "sbtool/render/gif_timing.h"
#include "sbtool/render/render_format.h"

namespace sbtool {

// What `sbtool render` is asked to draw and write.
struct RenderJob {
  // Where the scene's four model files are read from.
  std::filesystem::path dir = ".";
  // One model file to show alone instead of the scene; empty for the scene.
  std::filesystem::path model;
  // When `model` is standard input: its bytes, read before anything is drawn.
  std::string standard_input;
  std::filesystem::path output;
  const RenderFormat* format = &RenderFormats().front();
  // PNG and SVG: the picture after this many frames of the loop.
  int frame = 1;
  // GIF: frames 1 to this one.
  int frames = 70;
  wire::Enlargement enlargement;
  GifTiming timing = GifTiming::kBrowser;
};

// Draws and writes what `job` asks for. Returns the exit status: 0, or 2 after telling why on
// standard error when standard input cannot be read or the output cannot be written.
int RunRenderJob(RenderJob job);

// The formats' writers (RenderFormat::write). A run-time error thrown while drawing leaves
// no output behind: a still picture is drawn before its file is opened, an animation's
// output is given up uncommitted.
wire::WriteStatus WritePngFrame(const RenderJob& job);
wire::WriteStatus WriteGifAnimation(const RenderJob& job);
wire::WriteStatus WriteSvgFrame(const RenderJob& job);

}  // namespace sbtool
