#pragma once

#include <filesystem>
#include <optional>

#include "platform/image/indexed_image.h"
#include "sbtool/gif_timing.h"

namespace sbtool {

enum class ImageFormat { kPng, kGif, kSvg };

// What `sbtool render` is asked to draw and write.
struct RenderJob {
  // Where the scene's four model files are read from.
  std::filesystem::path dir = ".";
  // One model file to show alone instead of the scene; empty for the scene.
  std::filesystem::path model;
  std::filesystem::path output;
  ImageFormat format = ImageFormat::kPng;
  // PNG and SVG: the picture after this many frames of the loop.
  int frame = 1;
  // GIF: frames 1 to this one.
  int frames = 70;
  wire::Enlargement enlargement;
  GifTiming timing = GifTiming::kBrowser;
};

// The format an output file name asks for, by its extension in any case.
std::optional<ImageFormat> FormatOfOutput(const std::filesystem::path& output);

// Draws and writes what `job` asks for. Returns the exit status: 0, or 2 after telling why on
// standard error when the output cannot be written.
int RunRenderJob(const RenderJob& job);

}  // namespace sbtool
