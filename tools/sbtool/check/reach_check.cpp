/*
 * Picks the box a model is drawn in and tells whether its points can leave that box, the 32-bit
 * screen range or the range of reals as it turns. ForFileName chooses the box; AddPoint takes the
 * points in file order, judges each by itself and remembers the largest distance from the origin;
 * Finish then holds that distance against the box. An out-of-range point leaves a flag that makes
 * Finish report too, with another ending to its message.
 */
#include "sbtool/check/reach_check.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "demo/scene.h"
#include "model/model_file_name.h"
#include "model/model_record.h"
#include "platform/dos/find_file.h"
#include "sbtool/text/double_chars.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// A rounded screen position must fit a signed 32-bit integer.
constexpr wire::Real kScreenLimit = 2147483647.5;

// Turns a corner and a size into a centre and half sizes: left 10 and width 100 give centre_x 60
// and half_width 50.
ModelBox BoxOf(const wire::ModelSettings& model, wire::Real scale) {
  return ModelBox{model.left + model.width / 2.0,
                  model.top + model.height / 2.0,
                  model.width / 2.0,
                  model.height / 2.0,
                  scale,
                  model.name};
}

std::string Number(wire::Real value) {
  return DoubleChars(value, std::chars_format::general, 6);
}

std::string WhereDrawn(const ModelBox& box) {
  return Message({"turning at scale ", Number(box.scale), " about the box centre (",
                  Number(box.centre_x), ", ", Number(box.centre_y), ")",
                  box.model.empty() ? "" : Message({" (the scene's ", box.model, ")"})});
}

std::string Where(wire::Integer number, wire::Real distance, const ModelBox& box) {
  return Message({"point ", std::to_string(number), " lies ", Number(distance),
                  " from the origin: ", WhereDrawn(box)});
}

// The coordinates' columns, which the diagnostics of a whole point underline.
constexpr wire::FieldColumns kCoordinates{
    wire::kPointCoordinateColumns[0].first,
    wire::kPointCoordinateColumns[2].last() - wire::kPointCoordinateColumns[0].first + 1};

// The underline runs from the first coordinate to the third, as the distance comes from all of
// them together.
Finding AtPoint(DiagnosticCode code, std::int32_t line, std::string text, std::string message) {
  Finding finding;
  finding.code = code;
  finding.line = line;
  finding.column = kCoordinates.first;
  finding.first_column = kCoordinates.first;
  finding.last_column = kCoordinates.last();
  finding.source = std::move(text);
  finding.message = std::move(message);
  return finding;
}

}  // namespace

ModelBox ModelBox::ForFileName(std::string_view file_name) {
  for (const wire::ModelSettings& model : wire::kSceneModels) {
    // The name is compared whole, so callers pass it without its directory.
    if (wire::EqualIgnoringAsciiCase(file_name, wire::ModelFileName(model.name)))
      return BoxOf(model, model.scale);
  }
  // Only the first scene model's rectangle is borrowed: the scale becomes 1, and the cleared name
  // keeps WhereDrawn from calling it the scene's model.
  ModelBox big = BoxOf(wire::kSceneModels[0], 1.0);
  big.model = {};
  return big;
}

std::optional<Finding> ReachCheck::AddPoint(const wire::TextLine& line, wire::Integer number,
                                            wire::Real x, wire::Real y, wire::Real z) {
  const wire::Real distance = std::sqrt(x * x + y * y + z * z);
  // Strictly greater, so among equally distant points the first in the file is the one Finish
  // names.
  if (distance > radius_) {
    radius_ = distance;
    farthest_line_ = line.number;
    farthest_text_ = line.text;
  }
  const wire::Real reach = distance * box_.scale;
  // The larger centre coordinate gives the worst case on either axis: distance 100 at scale 2
  // about (320, 240) can reach 200 + 320 = 520.
  const wire::Real centre = std::max(std::fabs(box_.centre_x), std::fabs(box_.centre_y));
  // Tested before the screen limit, which such a huge value would exceed as well and so be given
  // the wrong run-time error.
  if (distance > wire::kRealMax || reach + centre > wire::kRealMax) {
    out_of_range_ = true;
    return AtPoint(DiagnosticCode::kBeyondRealRange, line.number, line.text,
                   Message({Where(number, distance, box_),
                            ", its position overflows the range of reals; the demo ends "
                            "with run-time error 205 when it is drawn"}));
  }
  // At exactly 2147483647.5 rounding can already give 2147483648, one more than the integer holds,
  // hence `>=`.
  if (reach + centre >= kScreenLimit) {
    out_of_range_ = true;
    return AtPoint(DiagnosticCode::kBeyondScreenRange, line.number, line.text,
                   Message({Where(number, distance, box_),
                            ", it reaches screen positions beyond the 32-bit range; the "
                            "demo ends with run-time error 207 when it is drawn there"}));
  }
  return std::nullopt;
}

std::optional<Finding> ReachCheck::Finish() const {
  const wire::Real reach = radius_ * box_.scale;
  // The reach must fit both half sizes, because a turning point can point along either axis; one
  // that just touches the edge still fits.
  if (!out_of_range_ && reach <= box_.half_width && reach <= box_.half_height) return std::nullopt;
  return AtPoint(
      DiagnosticCode::kReach, farthest_line_, farthest_text_,
      Message({"the model reaches ", Number(reach), " pixels from the centre of its box at scale ",
               Number(box_.scale), "; the box reaches ", Number(box_.half_width), " x ",
               Number(box_.half_height), " pixels from its centre",
               out_of_range_ ? ": the demo cannot draw the model"
                             : ", so the model sticks out of it as it tumbles"}));
}

}  // namespace sbtool
