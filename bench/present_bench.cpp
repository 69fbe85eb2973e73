// What showing a frame of the scene costs the demo on a window surface without a graphics
// processor: finding what changed since the page shown before, and scaling only that, against
// scaling the whole page, at 1x, 2x and 4x windows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/present/packed_pixels.h"
#include "platform/present/page_changes.h"
#include "platform/present/picture_scaler.h"
#include "platform/present/screen_layout.h"

namespace wire {
namespace {

constexpr PackedPalette kPalette = PackPalette({.red = 16, .green = 8, .blue = 0, .alpha = 24});

// Frames 1 to 200 of the scene, as the window shows them one after the other.
const std::vector<Page>& SceneFrames() {
  static const std::vector<Page> frames = [] {
    Graphics graphics;
    StartGraphics(graphics);
    Scene scene(MODELS_DIR);
    FrameStep step(graphics, scene.Models());
    std::vector<Page> pages;
    for (int i = 0; i < 200; ++i) pages.push_back(step.DrawNextFrame());
    return pages;
  }();
  return frames;
}

// A picture of the window at the benchmark's scale, 1x being 640 x 480.
struct Window {
  explicit Window(const benchmark::State& state)
      : w(kMonitorWidthPx * static_cast<int>(state.range(0))),
        h(kMonitorHeightPx * static_cast<int>(state.range(0))),
        scaler(w, h),
        picture(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  int w;
  int h;
  PictureScaler scaler;
  std::vector<std::uint32_t> picture;
};

void BM_PresentChanges(benchmark::State& state) {
  Window window(state);
  const std::vector<Page>& frames = SceneFrames();
  std::vector<PixelRect> changes;
  std::size_t i = 0;
  std::int64_t pixels = 0;
  std::int64_t rects = 0;
  std::int64_t page_pixels = 0;
  for (auto _ : state) {
    const Page& before = frames[i % frames.size()];
    const Page& after = frames[(i + 1) % frames.size()];
    FindPageChanges(before, after, changes);
    rects += static_cast<std::int64_t>(changes.size());
    for (const PixelRect& rect : changes) {
      page_pixels += static_cast<std::int64_t>(rect.w) * rect.h;
      window.scaler.ScaleRect(after, kPalette, window.picture.data(), window.w * 4, rect);
      const PixelRect out = window.scaler.OutputRectOf(rect);
      pixels += static_cast<std::int64_t>(out.w) * out.h;
    }
    benchmark::DoNotOptimize(window.picture.data());
    ++i;
  }
  state.counters["pixels_sent"] =
      benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
  state.counters["page_pixels"] =
      benchmark::Counter(static_cast<double>(page_pixels), benchmark::Counter::kAvgIterations);
  state.counters["rects_sent"] =
      benchmark::Counter(static_cast<double>(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentChanges)->Arg(1)->Arg(2)->Arg(4);

void BM_FindPageChanges(benchmark::State& state) {
  const std::vector<Page>& frames = SceneFrames();
  std::vector<PixelRect> changes;
  std::size_t i = 0;
  for (auto _ : state) {
    FindPageChanges(frames[i % frames.size()], frames[(i + 1) % frames.size()], changes);
    benchmark::DoNotOptimize(changes.data());
    ++i;
  }
}
BENCHMARK(BM_FindPageChanges);

void BM_PresentWhole(benchmark::State& state) {
  Window window(state);
  const std::vector<Page>& frames = SceneFrames();
  std::size_t i = 0;
  for (auto _ : state) {
    window.scaler.Scale(frames[i++ % frames.size()], kPalette, window.picture.data(), window.w * 4);
    benchmark::DoNotOptimize(window.picture.data());
  }
}
BENCHMARK(BM_PresentWhole)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
}  // namespace wire
