#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/real.h"

namespace sbtool {

// A model's records as the loader joins them, by line of the file, for an editor's questions
// (what does this Line join, which Lines use this Point). Both lists are in line order.
struct ModelIndex {
  struct Point {
    std::int32_t line = 0;
    wire::Integer number = 0;
    std::array<wire::Real, 3> coordinates{};
  };
  struct Line {
    std::int32_t line = 0;
    std::array<wire::Integer, 2> numbers{};
    std::array<std::size_t, 2> ends{};  // into points: the points the loader joins
    std::array<bool, 2> defined{};      // false: the number is not defined above, so the
                                        // last point read stands in
  };

  std::vector<Point> points;
  std::vector<Line> lines;  // a Line before every Point is dropped, and not here
};

}  // namespace sbtool
