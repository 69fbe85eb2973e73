// Drawing costs side by side: clearing a page (the floor of any frame), one frame of the
// bundled scene, DrawLine against the SDL2 software renderer on the same lines, and one frame
// of a model at the 16380-line limit.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "model/model_error_sites.h"
#include "model/wire_model.h"
#include "platform/machine/graphics.h"
#include "platform/machine/line_clipper.h"

namespace wire {
namespace {

struct Line {
  std::int32_t x1, y1, x2, y2;
};

// 500 lines of 10 to 300 pixels; one in four starts on the screen and ends off it.
std::vector<Line> FixedLines() {
  std::mt19937 random(500);
  std::uniform_int_distribution<int> any_x(0, kScreenWidthPx - 1);
  std::uniform_int_distribution<int> any_y(0, kScreenHeightPx - 1);
  std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
  std::uniform_real_distribution<double> length(10, 300);
  std::vector<Line> lines;
  while (lines.size() < 500) {
    const int x1 = any_x(random);
    const int y1 = any_y(random);
    const double a = angle(random);
    const double l = length(random);
    const int x2 = x1 + static_cast<int>(std::lround(l * std::cos(a)));
    const int y2 = y1 + static_cast<int>(std::lround(l * std::sin(a)));
    const bool clipped = x2 < 0 || x2 >= kScreenWidthPx || y2 < 0 || y2 >= kScreenHeightPx;
    if (clipped == (lines.size() % 4 == 0)) lines.push_back({x1, y1, x2, y2});
  }
  return lines;
}

// Pixels the lines light on the screen: one per step along the longer axis of the visible part.
std::int64_t PixelsOf(const std::vector<Line>& lines) {
  std::int64_t pixels = 0;
  for (const Line& l : lines) {
    if (const auto s = ClipLine(l.x1, l.y1, l.x2, l.y2)) {
      pixels += std::max(std::abs(s->x2 - s->x1), std::abs(s->y2 - s->y1)) + 1;
    }
  }
  return pixels;
}

void SetPerPixelCounter(benchmark::State& state, std::int64_t pixels_per_iteration) {
  state.counters["pixels"] = static_cast<double>(pixels_per_iteration);
  state.counters["time_per_pixel"] = benchmark::Counter(
      static_cast<double>(pixels_per_iteration),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

Graphics StartedGraphics() {
  Graphics graphics;
  StartGraphics(graphics);
  return graphics;
}

void BM_ClearPage(benchmark::State& state) {
  Page page{};
  for (auto _ : state) {
    std::memset(page.data(), kBackgroundColor, page.size());
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearPage);

void BM_SceneFrame(benchmark::State& state) {
  Graphics graphics;
  StartGraphics(graphics);
  Scene scene(MODELS_DIR);
  FrameStep step(graphics, scene.Models());
  std::size_t lines = 0;
  for (WireModel& model : scene.Models()) lines += model.Lines.Count();
  for (auto _ : state) benchmark::DoNotOptimize(step.DrawNextFrame().data());
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_SceneFrame);

// The same frame as the demo draws it: after the sleep to the retrace and the presenting of the
// page, little of the drawing's memory is still in the processor's caches.
void BM_SceneFrameAfterOtherWork(benchmark::State& state) {
  Graphics graphics;
  StartGraphics(graphics);
  Scene scene(MODELS_DIR);
  FrameStep step(graphics, scene.Models());
  std::vector<std::uint8_t> other(std::size_t{4} << 20);
  std::uint8_t value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(other.data(), ++value, other.size());
    benchmark::ClobberMemory();
    state.ResumeTiming();
    benchmark::DoNotOptimize(step.DrawNextFrame().data());
  }
}
BENCHMARK(BM_SceneFrameAfterOtherWork)->Iterations(3000);

void BM_DrawLine500(benchmark::State& state) {
  const std::vector<Line> lines = FixedLines();
  Graphics graphics = StartedGraphics();
  for (auto _ : state) {
    for (const Line& l : lines) graphics.DrawLine(l.x1, l.y1, l.x2, l.y2);
    benchmark::DoNotOptimize(graphics.PageAt(0).data());
  }
  SetPerPixelCounter(state, PixelsOf(lines));
}
BENCHMARK(BM_DrawLine500);

// SDL2's software renderer on an 8-bit surface; no window and no video subsystem needed.
// Argument 0: SDL's default line method (its own Bresenham, queued as points); 2: the
// renderer's line primitive.
void BM_SdlDrawLine500(benchmark::State& state) {
  const std::vector<Line> lines = FixedLines();
  SDL_SetHint(SDL_HINT_RENDER_LINE_METHOD, state.range(0) == 2 ? "2" : "0");
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidthPx, kScreenHeightPx, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface != nullptr) SDL_FreeSurface(surface);
    return;
  }
  // A grey ramp on the first 16 entries, so that white maps to index 15 as DrawLine's ink.
  SDL_Color colors[16];
  for (int i = 0; i < 16; ++i) {
    const auto level = static_cast<Uint8>(i * 17);
    colors[i] = SDL_Color{level, level, level, 255};
  }
  SDL_SetPaletteColors(surface->format->palette, colors, 0, 16);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  for (auto _ : state) {
    for (const Line& l : lines) SDL_RenderDrawLine(renderer, l.x1, l.y1, l.x2, l.y2);
    SDL_RenderFlush(renderer);
    benchmark::DoNotOptimize(surface->pixels);
  }
  SetPerPixelCounter(state, PixelsOf(lines));
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlDrawLine500)->Arg(0)->Arg(2);

// A torus of 90 rings of 91 points, each point joined to the next along its ring and to its
// neighbour on the next ring: 8190 points, 16380 lines, filling the middle box.
WireModel LimitModel() {
  constexpr int kRings = 90;
  constexpr int kSegments = 91;
  WireModel model(120, 25, 400, 300);
  std::vector<ModelPoint*> points;
  for (int r = 0; r < kRings; ++r) {
    const double u = 2 * std::numbers::pi * r / kRings;
    for (int s = 0; s < kSegments; ++s) {
      const double v = 2 * std::numbers::pi * s / kSegments;
      const double radius = 100 + 40 * std::cos(v);
      points.push_back(&model.Points.Append(static_cast<Integer>(points.size() + 1),
                                            radius * std::cos(u), radius * std::sin(u),
                                            40 * std::sin(v)));
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      ModelPoint* p = points[r * kSegments + s];
      model.Lines.Append(error_site::kLineAppend, p, points[r * kSegments + (s + 1) % kSegments]);
      model.Lines.Append(error_site::kLineAppend, p, points[((r + 1) % kRings) * kSegments + s]);
    }
  }
  return model;
}

void BM_LimitModelFrame(benchmark::State& state) {
  Graphics graphics;
  StartGraphics(graphics);
  WireModel model = LimitModel();
  model.Step = 0.1;
  FrameStep step(graphics, std::span<WireModel>(&model, 1));
  for (auto _ : state) benchmark::DoNotOptimize(step.DrawNextFrame().data());
  state.counters["lines"] = static_cast<double>(model.Lines.Count());
}
BENCHMARK(BM_LimitModelFrame);

}  // namespace
}  // namespace wire
