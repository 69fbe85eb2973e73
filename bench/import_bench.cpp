// sbtool import of a 100,000-triangle mesh, reading included: a bumpy sphere like a scan, far
// beyond the 1099 points a model can number, so that it is simplified to fit.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "sbtool/mesh/mesh_import.h"

namespace {

namespace fs = std::filesystem;

// A sphere of `rings` x `segments` quads cut into triangles (2 * rings * segments, apart from
// the poles' slivers), its radius rippled.
void WriteBumpySphere(const fs::path& path, int rings, int segments) {
  std::ofstream out(path);
  char line[96];
  for (int r = 0; r <= rings; ++r) {
    const double theta = std::numbers::pi * r / rings;
    for (int s = 0; s < segments; ++s) {
      const double phi = 2 * std::numbers::pi * s / segments;
      const double radius = 1 + 0.05 * std::sin(7 * theta) * std::cos(5 * phi);
      std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n",
                    radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                    radius * std::sin(theta) * std::sin(phi));
      out << line;
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const int a = r * segments + s + 1;
      const int b = r * segments + (s + 1) % segments + 1;
      const int c = a + segments;
      const int d = b + segments;
      std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, c, b, b, c, d);
      out << line;
    }
  }
}

void BM_ImportHundredThousandTriangles(benchmark::State& state) {
  const fs::path mesh = fs::temp_directory_path() / "import_bench_sphere.obj";
  WriteBumpySphere(mesh, 250, 200);  // 100,000 triangles
  std::size_t points = 0;
  for (auto _ : state) {
    const sbtool::ImportResult result = sbtool::ImportMesh(mesh.string(), {});
    if (!result.error.empty()) state.SkipWithError(result.error.c_str());
    points = result.points;
    benchmark::DoNotOptimize(result);
  }
  state.counters["points"] = static_cast<double>(points);
  fs::remove(mesh);
}
BENCHMARK(BM_ImportHundredThousandTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
