/*
 * Closes faces as their corners are added to a mesh, and counts the positions that edges use.
 */
#include "sbtool/mesh/mesh.h"

#include <algorithm>

namespace sbtool {

void EndFace(Mesh& mesh, std::size_t start) {
  std::vector<std::uint32_t>& indices = mesh.indices;
  indices.erase(std::unique(indices.begin() + static_cast<std::ptrdiff_t>(start), indices.end()),
                indices.end());
  // Corners 4 4 5 4 are 4 5 4 by now and become 4 5, a line.
  if (indices.size() - start > 2 && indices.back() == indices[start]) indices.pop_back();
  const std::size_t size = indices.size() - start;
  if (size < 2) {
    indices.resize(start);
    return;
  }
  mesh.face_sizes.push_back(static_cast<std::uint32_t>(size));
}

// Each edge end must be below `position_count`, as it indexes `used` unchecked.
std::size_t UsedPositionCount(const std::vector<MeshEdge>& edges, std::size_t position_count) {
  std::vector<bool> used(position_count, false);
  std::size_t count = 0;
  for (const MeshEdge& edge : edges) {
    for (const std::uint32_t end : {edge.a, edge.b}) {
      if (used[end]) continue;
      used[end] = true;
      ++count;
    }
  }
  return count;
}

}  // namespace sbtool
