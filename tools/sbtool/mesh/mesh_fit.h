#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "sbtool/mesh/mesh.h"

namespace sbtool {

struct FitLimits {
  std::size_t max_points = 0;
  std::size_t max_lines = 0;
  std::optional<double> feature_angle_deg;
};

// A mesh and the edges to draw of it, within the limits.
struct FittedMesh {
  Mesh mesh;
  std::vector<MeshEdge> edges;
  std::size_t points = 0;  // the positions the edges use
  bool simplified = false;
  // Before simplification.
  std::size_t mesh_points = 0;
  std::size_t mesh_edges = 0;
};

// The edges of `mesh` (see MeshEdges); when they use more points or are more lines than
// `limits` allow, the mesh is simplified (as triangles) until they fit. Nothing when it cannot
// be made to fit (a mesh of lines only cannot be simplified).
std::optional<FittedMesh> FitMesh(const Mesh& mesh, const FitLimits& limits);

}  // namespace sbtool
