#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sbtool/mesh/mesh.h"

namespace sbtool {

// Three columns number -99..999: that many points can be told apart by a Line record.
inline constexpr std::size_t kMaxAddressablePoints = 1099;
// The number of the model's `slot`-th point (from 0) when every point has a number of its
// own: 1..999 first, then 0 and -1..-99.
int PointNumber(std::size_t slot);

// The largest radius whose coordinates still fit 7 columns ("-99999").
inline constexpr double kMaxImportRadius = 99999;

struct MeshModelText {
  std::string text;
  std::size_t points = 0;
  std::size_t lines = 0;
};

// The model file for `edges` of `mesh`: the points they use, centred on the origin (the middle
// of their bounding box) and scaled so that the farthest is `radius` away, turned so that the
// mesh's +Y is up on the screen and its +Z faces the viewer at angle 0, and the edges between
// them, each a line once. Coordinates are cut toward zero to fit their columns, so no point
// lies beyond `radius`; points that become one are one. The edges use at most
// kMaxAddressablePoints points; `radius` is at most kMaxImportRadius.
MeshModelText WriteMeshModel(const Mesh& mesh, const std::vector<MeshEdge>& edges, double radius);

}  // namespace sbtool
