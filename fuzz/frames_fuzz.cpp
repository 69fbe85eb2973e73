// Loads arbitrary bytes as a model file, then runs a few frames of Turn and Draw on a two-page
// graphics system, in a box and with a scale, step and switches the input chooses. Drawing
// must touch only the drawing page, and only in the fill, point and line colours. A run-time
// error may end it: a full list while loading, a real or a screen position out of range while
// drawing, and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/model_loader.h"
#include "model/wire_model.h"
#include "platform/dos/runtime_error.h"
#include "platform/dos/text_reader.h"
#include "platform/machine/graphics.h"

namespace {

constexpr int kFrames = 4;
constexpr double kScales[] = {0.0, 0.5, 1.0, 2.0, 4.0, -1.0};
constexpr double kSteps[] = {0.0, 0.05, 0.1, 1.0, -3.0};
template <typename T, std::size_t N>
T Pick(FuzzedDataProvider& input, const T (&table)[N]) {
  return table[input.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto left = input.ConsumeIntegral<wire::Integer>();
  const auto top = input.ConsumeIntegral<wire::Integer>();
  const auto width = input.ConsumeIntegral<wire::Integer>();
  const auto height = input.ConsumeIntegral<wire::Integer>();
  const double scale = Pick(input, kScales);
  const double step = Pick(input, kSteps);
  const bool show_points = input.ConsumeBool();
  const bool show_lines = input.ConsumeBool();
  const auto point_color = input.ConsumeIntegralInRange<std::uint8_t>(0, 15);
  const auto line_color = input.ConsumeIntegralInRange<std::uint8_t>(0, 15);
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  wire::WireModel model(left, top, width, height);
  wire::TextReader reader(bytes);
  try {
    if (wire::ReadModelRecords(model, reader).Failed()) __builtin_trap();
  } catch (const wire::RunError& error) {
    if (error.code() != wire::kErrorListFull) __builtin_trap();
    return 0;
  }
  model.Scale = scale;
  model.Step = step;
  model.ShowPoints = show_points;
  model.ShowLines = show_lines;
  model.PointColor = point_color;
  model.LineColor = line_color;

  constexpr std::uint8_t kFill = 8;
  wire::Graphics graphics;
  graphics.InitGraph(wire::kVgaDriver, wire::kVgaMedMode, "");
  graphics.SetFill(wire::kSolidFill, kFill);
  for (int frame = 0; frame < kFrames; ++frame) {
    const int page = (frame + 1) & 1;
    graphics.ShowPage(page ^ 1);
    graphics.DrawToPage(page);
    const wire::Page shown = graphics.PageAt(page ^ 1);
    graphics.FillBar(0, 0, wire::kScreenWidthPx - 1, wire::kScreenHeightPx - 1);
    bool ended = false;
    try {
      model.Turn();
      model.Draw(graphics);
    } catch (const wire::RunError& error) {
      if (error.code() != wire::kErrorFloatOverflow && error.code() != wire::kErrorRangeCheck)
        __builtin_trap();
      ended = true;  // what was drawn before the error must still keep to the rules
    }
    if (graphics.PageAt(page ^ 1) != shown) __builtin_trap();
    for (const std::uint8_t pixel : graphics.PageAt(page)) {
      const bool expected = pixel == kFill || (show_points && pixel == point_color) ||
                            (show_lines && pixel == line_color);
      if (!expected) __builtin_trap();
    }
    if (ended) return 0;
    if (graphics.DrawColor() != (show_lines && !model.Lines.Empty() ? line_color : 15))
      __builtin_trap();
  }
  return 0;
}
