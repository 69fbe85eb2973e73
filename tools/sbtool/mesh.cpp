/*
 * Counts the distinct positions that edges use by marking each index once; every index must be
 * below `position_count`.
 */
#include "sbtool/mesh.h"

namespace sbtool {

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
