#pragma once

#include <optional>
#include <vector>

#include "sbtool/mesh/mesh.h"

namespace sbtool {

// Every edge of `mesh` once, in order of their ends: an edge that two faces share is one edge.
// With `feature_angle_deg`, an edge between two faces is kept only where they meet at more than
// that angle (their normals differ by more); an edge of one face (a border), of more than two,
// or of a line is always kept.
std::vector<MeshEdge> MeshEdges(const Mesh& mesh, std::optional<double> feature_angle_deg);

}  // namespace sbtool
