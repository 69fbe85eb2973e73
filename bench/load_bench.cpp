// Load time of a full-size model (16380 points, 16380 lines) through the loader, against
// the same records joined by a FindPoint that walks the list for every line end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "model/model_error_sites.h"
#include "model/model_list.h"
#include "model/model_loader.h"
#include "model/model_record.h"
#include "platform/dos/text_reader.h"

namespace {

namespace fs = std::filesystem;
using wire::WireModel;

constexpr int kCount = static_cast<int>(wire::ModelList<int>::kMaxCount);
// Point numbers have 3 columns: -99..999.
constexpr int kLowest = -99;
constexpr int kNumbers = 1099;

std::string PointRecord(int number, int i) {
  char text[64];
  std::snprintf(text, sizeof text, "Point     %3d%10.3f%10.3f%10.3f\r\n", number, i * 0.001,
                -i * 0.002, i * 0.5);
  return text;
}

std::string LineRecord(int from, int to) {
  char text[64];
  std::snprintf(text, sizeof text, "Line       %3d      %3d\r\n", from, to);
  return text;
}

// kCount points, then kCount lines, each naming two numbers defined above it.
// kSpread: numbers cycle through -99..999, so each first appears among the first points.
// kLate: the first points share one number and every other number first appears among the
// last points; a walk from the front must pass nearly the whole list to find it.
enum class Layout { kSpread, kLate };

fs::path WriteModel(Layout layout) {
  std::string text = "Benchmark model\r\n";
  const int late_start = kCount - kNumbers;
  for (int i = 0; i < kCount; ++i) {
    const int slot = layout == Layout::kSpread ? i % kNumbers : std::max(0, i - late_start);
    text += PointRecord(kLowest + slot, i);
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> number(kLowest + (layout == Layout::kLate ? 1 : 0),
                                            kLowest + kNumbers - 1);
  for (int i = 0; i < kCount; ++i) text += LineRecord(number(random), number(random));
  const fs::path path =
      fs::temp_directory_path() / ("load_bench_" + std::to_string(::getpid()) +
                                   (layout == Layout::kSpread ? "_spread.SB" : "_late.SB"));
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const fs::path& ModelPath(Layout layout) {
  static const fs::path spread = WriteModel(Layout::kSpread);
  static const fs::path late = WriteModel(Layout::kLate);
  return layout == Layout::kSpread ? spread : late;
}

// FindPoint as a walk: the first point with the number, else the last point.
wire::ModelPoint* WalkingFindPoint(const WireModel& model, wire::Integer number) {
  for (wire::ModelPoint& point : model.Points)
    if (point.Number == number) return &point;
  return model.Points.Empty() ? nullptr : &model.Points.Last();
}

void WalkingLoad(WireModel& model, const fs::path& path) {
  wire::TextReader reader;
  if (reader.Open(path) != wire::TextReader::OpenStatus::kOpened) std::abort();
  model.Clear();
  wire::TextLine line;
  while (reader.ReadLine(line)) {
    const wire::RecordKind kind = wire::KindOfRecord(line.text);
    if (kind == wire::RecordKind::kPoint) {
      const wire::PointRecord r = wire::ParsePointRecord(line.text);
      model.Points.Append(r.number.value, r.coordinates[0].value, r.coordinates[1].value,
                          r.coordinates[2].value);
    } else if (kind == wire::RecordKind::kLine) {
      const wire::LineRecord r = wire::ParseLineRecord(line.text);
      wire::ModelPoint* from = WalkingFindPoint(model, r.ends[0].value);
      wire::ModelPoint* to = WalkingFindPoint(model, r.ends[1].value);
      if (from != nullptr) model.Lines.Append(wire::error_site::kLineAppend, from, to);
    }
  }
  reader.Close();
}

template <Layout layout>
void BM_Load(benchmark::State& state) {
  const fs::path& path = ModelPath(layout);
  WireModel model;
  for (auto _ : state) {
    wire::LoadModelFile(model, path);
    benchmark::DoNotOptimize(model.Lines.Count());
  }
  if (model.Points.Count() != kCount || model.Lines.Count() != kCount) state.SkipWithError("size");
}

template <Layout layout>
void BM_WalkingLoad(benchmark::State& state) {
  const fs::path& path = ModelPath(layout);
  WireModel model;
  for (auto _ : state) {
    WalkingLoad(model, path);
    benchmark::DoNotOptimize(model.Lines.Count());
  }
  if (model.Points.Count() != kCount || model.Lines.Count() != kCount) state.SkipWithError("size");
}

BENCHMARK(BM_Load<Layout::kSpread>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkingLoad<Layout::kSpread>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<Layout::kLate>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkingLoad<Layout::kLate>)->Unit(benchmark::kMillisecond);

// The generated files go when the program ends.
struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove(ModelPath(Layout::kSpread), ignored);
    fs::remove(ModelPath(Layout::kLate), ignored);
  }
} cleanup;

}  // namespace
