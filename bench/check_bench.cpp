// sbtool check of a full-size model (16380 points, then 16380 lines), from reading the file to
// the finished report, human and JSON.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "full_model.h"
#include "sbtool/check/checked_file.h"
#include "sbtool/check/model_check.h"
#include "sbtool/report/human_report.h"
#include "sbtool/report/machine_report.h"

namespace {

namespace fs = std::filesystem;

fs::path WriteModel() {
  // The process id in the name keeps two runs at the same time from writing to one file.
  const fs::path path =
      fs::temp_directory_path() / ("check_bench_" + std::to_string(::getpid()) + ".SB");
  // Binary mode keeps the line ends as FullModelText made them, and the unnamed stream closes at
  // the end of this statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << bench::FullModelText();
  return path;
}

// Writes the model at the first call, whichever benchmark makes it; later calls return the same
// path without writing again.
const fs::path& ModelPath() {
  static const fs::path path = WriteModel();
  return path;
}

sbtool::CheckedFile Check() {
  sbtool::CheckResult result = sbtool::CheckModelFile(ModelPath());
  return {ModelPath().filename().string(), std::move(result.findings), result.points, result.lines,
          result.not_shown};
}

// Counts the report's bytes, as a sink that writes them would see them.
struct ByteCount {
  std::size_t bytes = 0;
  // The sink holds a pointer to this ByteCount, which must outlive it. Sizes are added up, so a
  // report may arrive in several pieces.
  sbtool::ReportSink Sink() {
    return [this](std::string_view text) { bytes += text.size(); };
  }
};

void BM_CheckHuman(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A fresh count in each iteration, so that bytes ends as the size of one report, not the sum
    // of them.
    ByteCount count;
    sbtool::HumanReport(Check(), false, count.Sink());
    bytes = count.bytes;
  }
  state.counters["report_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CheckHuman)->Unit(benchmark::kMillisecond);

void BM_CheckJson(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::vector<sbtool::CheckedFile> files;
    files.push_back(Check());
    ByteCount count;
    sbtool::JsonReport(files, count.Sink());
    bytes = count.bytes;
  }
  state.counters["report_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CheckJson)->Unit(benchmark::kMillisecond);

// The check alone, without a report.
void BM_CheckFindings(benchmark::State& state) {
  std::size_t findings = 0;
  for (auto _ : state) findings = Check().findings.size();
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckFindings)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The reports alone, of findings made once.
void BM_ReportsOnly(benchmark::State& state) {
  std::vector<sbtool::CheckedFile> files;
  // Made before the loop, so that neither reading nor checking the model is timed.
  files.push_back(Check());
  for (auto _ : state) {
    ByteCount count;
    // Argument 0 times the human report, 1 the JSON one.
    if (state.range(0) == 0) {
      sbtool::HumanReport(files[0], false, count.Sink());
    } else {
      sbtool::JsonReport(files, count.Sink());
    }
    benchmark::DoNotOptimize(count.bytes);
  }
}
BENCHMARK(BM_ReportsOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
