/*
 * Times the steps from a drawn scene page to an image file: drawing, stretching, writing a PNG and
 * appending to a GIF. The last three take frame 90 from SceneFrame before their loops start, so
 * drawing it is not timed. The two that write files put them in the temporary directory and remove
 * them after the loop.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/image/indexed_image.h"
#include "sbtool/frames/frame_source.h"
#include "sbtool/render/gif_animation.h"
#include "sbtool/render/png_image.h"

namespace {

namespace fs = std::filesystem;

// Draws from a new source until frame - 1 frames are done, then returns the next as an image: for
// 90, the first 89 are dropped.
wire::IndexedImage SceneFrame(int frame) {
  std::unique_ptr<sbtool::FrameSource> source = sbtool::FrameSource::ForScene(MODELS_DIR);
  while (source->FramesDrawn() < frame - 1) source->DrawNext();
  return wire::ImageOfPage(source->DrawNext());
}

// One frame of the scene: clear, turn and draw the four models.
void BM_DrawSceneFrame(benchmark::State& state) {
  std::unique_ptr<sbtool::FrameSource> source = sbtool::FrameSource::ForScene(MODELS_DIR);
  for (auto _ : state) benchmark::DoNotOptimize(source->DrawNext().data());
}
BENCHMARK(BM_DrawSceneFrame);

// The 4:3 stretch at the scale given.
void BM_EnlargeWithAspect(benchmark::State& state) {
  const wire::IndexedImage frame = SceneFrame(90);
  const wire::Enlargement how{static_cast<int>(state.range(0)), true};
  for (auto _ : state) benchmark::DoNotOptimize(wire::Enlarge(frame, how).pixels.data());
}
BENCHMARK(BM_EnlargeWithAspect)->Arg(1)->Arg(2)->Arg(4);

void BM_WritePng(benchmark::State& state) {
  const wire::IndexedImage frame = SceneFrame(90);
  const fs::path path = fs::temp_directory_path() / "render_bench.png";
  for (auto _ : state) {
    wire::AtomicOutput out(path);
    benchmark::DoNotOptimize(sbtool::WritePng(out, frame).ok());
  }
  fs::remove(path);
}
BENCHMARK(BM_WritePng);

// One 640 x 480 frame appended to an animated GIF.
void BM_GifFrame(benchmark::State& state) {
  const wire::IndexedImage frame = wire::Enlarge(SceneFrame(90), {1, true});
  const fs::path path = fs::temp_directory_path() / "render_bench.gif";
  {
    // The inner block destroys the animation first, then the output it was given, both before the
    // file is removed. Finish comes after the loop, so it is not timed.
    wire::AtomicOutput out(path);
    sbtool::GifAnimation gif(out, frame.width_px, frame.height_px);
    for (auto _ : state) gif.AddFrame(frame, 2);
    benchmark::DoNotOptimize(gif.Finish().ok());
  }
  fs::remove(path);
}
BENCHMARK(BM_GifFrame);

}  // namespace
