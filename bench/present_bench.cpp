// What showing a frame of the scene costs the demo on a window surface without a graphics
// processor: finding what changed since the page shown before, and scaling only that, against
// scaling the whole page, at 1x, 2x and 4x windows. Memory is touched, and sent, in cache
// lines: the lines the rectangles cover are set beside the fewest that any way of sending
// could cover, the lines holding an output pixel that samples a changed page pixel.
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
constexpr int kLinePx = 64 / sizeof(std::uint32_t);

// The cache lines of one row of output pixels from `x` to `x + w`, rows starting on a line.
std::int64_t LinesOf(int x, int w) {
  return w <= 0 ? 0 : (x + w - 1) / kLinePx - x / kLinePx + 1;
}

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
  std::int64_t lines = 0;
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
      lines += LinesOf(out.x, out.w) * out.h;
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
  state.counters["lines_sent"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentChanges)->Arg(1)->Arg(2)->Arg(4);

// The fewest pixels and cache lines a frame could send: those that sample a changed page pixel.
void BM_FewestLines(benchmark::State& state) {
  const Window window(state);
  const std::vector<ScaleTap> across = ScaleTaps(kScreenWidthPx, window.w);
  const std::vector<ScaleTap> down = ScaleTaps(kScreenHeightPx, window.h);
  const std::vector<Page>& frames = SceneFrames();
  std::int64_t pixels = 0;
  std::int64_t lines = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
      const Page& before = frames[i];
      const Page& after = frames[i + 1];
      const auto changed = [&](int x, int y) {
        const auto at = static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x);
        return before[at] != after[at];
      };
      for (const ScaleTap& row : down) {
        int last_line = -1;
        for (int x = 0; x < window.w; ++x) {
          const ScaleTap& column = across[static_cast<std::size_t>(x)];
          if (!changed(column.first, row.first) && !changed(column.second, row.first) &&
              !changed(column.first, row.second) && !changed(column.second, row.second)) {
            continue;
          }
          ++pixels;
          if (x / kLinePx != last_line) ++lines;
          last_line = x / kLinePx;
        }
      }
    }
  }
  const auto frames_seen = static_cast<double>(state.iterations() * (frames.size() - 1));
  state.counters["pixels_sent"] = static_cast<double>(pixels) / frames_seen;
  state.counters["lines_sent"] = static_cast<double>(lines) / frames_seen;
}
BENCHMARK(BM_FewestLines)->Arg(1)->Arg(2)->Arg(4)->Iterations(1);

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
