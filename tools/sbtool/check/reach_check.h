#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/real.h"
#include "platform/dos/text_reader.h"
#include "sbtool/check/finding.h"

namespace sbtool {

// Where the demo draws a model, and how large.
struct ModelBox {
  wire::Real centre_x = 0;
  wire::Real centre_y = 0;
  wire::Real half_width = 0;
  wire::Real half_height = 0;
  wire::Real scale = 1;
  std::string_view model;  // the scene's model drawn there; empty for another file

  // The file name decides: one of the scene's four models gets its box and scale from the
  // scene, any other file the big middle box at scale 1 (as `sbtool render` draws it).
  static ModelBox ForFileName(std::string_view file_name);
};

// How far a model's points reach on the screen while it tumbles. A rotation keeps a point's
// distance from the origin, so that distance times the scale bounds every offset from the box
// centre that the point can be drawn at, and is reached in some direction as it turns.
class ReachCheck {
 public:
  explicit ReachCheck(const ModelBox& box) : box_(box) {}

  // An error for a point that drawing can carry beyond the range of screen positions
  // (run-time error 207) or of reals (205).
  std::optional<Finding> AddPoint(const wire::TextLine& line, wire::Integer number, wire::Real x,
                                  wire::Real y, wire::Real z);

  // A note on the farthest point when the model sticks out of its box or cannot be drawn.
  std::optional<Finding> Finish() const;

 private:
  ModelBox box_;
  wire::Real radius_ = 0;
  std::int32_t farthest_line_ = 0;
  std::string farthest_text_;
  bool out_of_range_ = false;
};

}  // namespace sbtool
