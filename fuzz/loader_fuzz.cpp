// Feeds arbitrary bytes to the model loader as the contents of a model file, from memory,
// and to the checker behind `sbtool check`, which must count the same points and lines. The
// only run-time error bytes in memory can give is a full list (214), with 16380 in it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/model_list.h"
#include "model/model_loader.h"
#include "model/wire_model.h"
#include "platform/dos/runtime_error.h"
#include "platform/dos/text_reader.h"
#include "sbtool/check/record_checker.h"

namespace {

bool InRange(wire::Real value) {
  return std::isfinite(value) && std::fabs(value) <= wire::kRealMax;
}

bool IsPointOf(const wire::WireModel& model, const wire::ModelPoint* point) {
  for (const wire::ModelPoint& candidate : model.Points)
    if (&candidate == point) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  wire::WireModel model;
  wire::TextReader reader(bytes);
  constexpr std::size_t kFull = wire::ModelList<int>::kMaxCount;
  bool list_full = false;
  try {
    if (wire::ReadModelRecords(model, reader).Failed()) __builtin_trap();
  } catch (const wire::RunError& error) {
    if (error.code() != wire::kErrorListFull) __builtin_trap();
    if (model.Points.Count() != kFull && model.Lines.Count() != kFull) __builtin_trap();
    list_full = true;
  }
  for (const wire::ModelPoint& point : model.Points) {
    if (!InRange(point.X) || !InRange(point.Y) || !InRange(point.Z)) __builtin_trap();
  }
  // Checking every line against every point is quadratic; small inputs are enough.
  if (model.Points.Count() * model.Lines.Count() <= 1'000'000) {
    for (const wire::ModelLine& line : model.Lines) {
      if (!IsPointOf(model, line.From) || !IsPointOf(model, line.To)) __builtin_trap();
    }
  }

  // The checker reads as far as the loader does, as `sbtool check` runs it; where the loader
  // stops at a full list, the checker has counted the one entry too many.
  wire::TextReader check_reader(bytes);
  sbtool::RecordChecker checker;
  wire::TextLine text_line;
  while (!checker.stopped() && check_reader.ReadLine(text_line)) checker.Check(text_line);
  if (!checker.stopped()) checker.CheckCtrlZ(check_reader);
  checker.Finish();
  if (checker.stopped() != list_full) __builtin_trap();
  const bool same_points = checker.points() == model.Points.Count();
  const bool same_lines = checker.lines() == model.Lines.Count();
  if (!list_full) {
    if (!same_points || !same_lines) __builtin_trap();
    return 0;
  }
  const bool point_over = checker.points() == kFull + 1 && model.Points.Count() == kFull;
  const bool line_over = checker.lines() == kFull + 1 && model.Lines.Count() == kFull;
  if (!(point_over && same_lines) && !(line_over && same_points)) __builtin_trap();
  return 0;
}
