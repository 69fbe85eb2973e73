// sbtool fmt on a full-size model written by hand: 16380 Point and 16380 Line records in free
// text, fields separated by blanks and tabs; in the second, every Point has a coordinate too
// long for its columns, to be rounded.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "model/model_list.h"
#include "sbtool/format/model_format.h"

namespace {

constexpr int kCount = static_cast<int>(wire::ModelList<int>::kMaxCount);

std::string LooseModel(bool rounded) {
  std::string text = "A model written by eye\r\n";
  char record[96];
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(record, sizeof record, "Point %d\t%.3f %.*f  %g\r\n", i % 1000, i * 0.001,
                  rounded ? 6 : 3, -i * 0.000123, i * 0.5);
    text += record;
  }
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(record, sizeof record, "Line %d %d\r\n", i % 1000, (i * 7) % 1000);
    text += record;
  }
  return text;
}

void BM_FmtFullSizeModel(benchmark::State& state) {
  const std::string text = LooseModel(state.range(0) != 0);
  for (auto _ : state) {
    sbtool::FormattedFile file = sbtool::FormatModelText(text);
    if (file.Failed()) state.SkipWithError("the model did not format");
    benchmark::DoNotOptimize(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FmtFullSizeModel)->ArgName("rounded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
