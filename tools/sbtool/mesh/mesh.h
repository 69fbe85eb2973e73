#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sbtool {

using MeshPosition = std::array<float, 3>;

// A polygon mesh with every position once: faces are runs of indexes into `positions`, face i
// taking `face_sizes[i]` of them. A face of two indexes is a line the mesh draws.
struct Mesh {
  std::vector<MeshPosition> positions;
  std::vector<std::uint32_t> indices;
  std::vector<std::uint32_t> face_sizes;
};

// An edge between two positions of a mesh, the smaller index first.
struct MeshEdge {
  std::uint32_t a = 0;
  std::uint32_t b = 0;

  friend bool operator==(const MeshEdge&, const MeshEdge&) = default;
};

// Makes the corners from `start` to the end of `mesh.indices` a face: a corner that repeats
// the one before it (the last the first included) is dropped, and a face left with fewer than
// two corners is dropped whole.
void EndFace(Mesh& mesh, std::size_t start);

// How many positions `edges` use.
std::size_t UsedPositionCount(const std::vector<MeshEdge>& edges, std::size_t position_count);

}  // namespace sbtool
