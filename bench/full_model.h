// A full-size model (16380 points, then 16380 lines) for the benchmarks. Point numbers have 3
// columns (-99..999), so a model this size repeats them: most points get a warning with a
// note, the report's worst case.
#pragma once

#include <cstdio>
#include <random>
#include <string>

#include "model/model_list.h"

namespace bench {

inline std::string FullModelText() {
  constexpr int kCount = static_cast<int>(wire::ModelList<int>::kMaxCount);
  constexpr int kLowest = -99;
  constexpr int kNumbers = 1099;
  std::string text = "Benchmark model\r\n";
  char record[64];
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(record, sizeof record, "Point     %3d%10.3f%10.3f%10.3f\r\n",
                  kLowest + i % kNumbers, i * 0.001, -i * 0.002, i * 0.005);
    text += record;
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> number(kLowest, kLowest + kNumbers - 1);
  for (int i = 0; i < kCount; ++i) {
    std::snprintf(record, sizeof record, "Line       %3d      %3d\r\n", number(random),
                  number(random));
    text += record;
  }
  return text;
}

}  // namespace bench
