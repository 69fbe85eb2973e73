/*
 * Turns the faces of a mesh into a sorted list of distinct edges. The sides of the faces become
 * entries keyed by their two ends; sorting brings equal keys together, and MeshEdges walks these
 * runs and emits at most one edge for each. With a feature angle, face normals computed beforehand
 * decide whether an edge between two faces is left out.
 */
#include "sbtool/mesh/mesh_edges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sbtool {
namespace {

using Normal = std::array<double, 3>;

// Marks an edge that comes from a two-index face; smooth tests for it before it indexes the
// normals.
constexpr std::uint32_t kLineFace = UINT32_MAX;

struct EdgeOfFace {
  std::uint64_t key = 0;  // the smaller end in the high half
  std::uint32_t face = 0;
};

// The unit normal of a polygon by Newell's method (which also serves faces that are not quite
// flat), or zero for a face without area.
Normal FaceNormal(const Mesh& mesh, std::size_t start, std::size_t size) {
  // The sums come to twice the projected areas: the unit square (0,0), (1,0), (1,1), (0,1) at z =
  // 0 gives (0, 0, 2), and (0, 0, 1) after the division.
  Normal n{0, 0, 0};
  for (std::size_t i = 0; i < size; ++i) {
    const MeshPosition& p = mesh.positions[mesh.indices[start + i]];
    const MeshPosition& q = mesh.positions[mesh.indices[start + (i + 1) % size]];
    n[0] += (double{p[1]} - q[1]) * (double{p[2]} + q[2]);
    n[1] += (double{p[2]} - q[2]) * (double{p[0]} + q[0]);
    n[2] += (double{p[0]} - q[0]) * (double{p[1]} + q[1]);
  }
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length == 0) return n;
  return {n[0] / length, n[1] / length, n[2] / length};
}

std::vector<EdgeOfFace> EdgesOfFaces(const Mesh& mesh) {
  std::vector<EdgeOfFace> edges;
  edges.reserve(mesh.indices.size());
  std::size_t start = 0;
  for (std::uint32_t face = 0; face < mesh.face_sizes.size(); ++face) {
    const std::size_t size = mesh.face_sizes[face];
    // Going round a two-index face would yield its edge twice, once in each direction.
    const std::size_t sides = size == 2 ? 1 : size;
    for (std::size_t i = 0; i < sides; ++i) {
      std::uint64_t a = mesh.indices[start + i];
      std::uint64_t b = mesh.indices[start + (i + 1) % size];
      // Two faces may run along a shared edge in opposite directions; 7 to 2 and 2 to 7 both get
      // the key 2 << 32 | 7.
      if (a > b) std::swap(a, b);
      edges.push_back(EdgeOfFace{a << 32 | b, size == 2 ? kLineFace : face});
    }
    start += size;
  }
  std::sort(edges.begin(), edges.end(), [](const EdgeOfFace& x, const EdgeOfFace& y) {
    return x.key != y.key ? x.key < y.key : x.face < y.face;
  });
  return edges;
}

std::vector<Normal> FaceNormals(const Mesh& mesh) {
  std::vector<Normal> normals;
  normals.reserve(mesh.face_sizes.size());
  std::size_t start = 0;
  for (const std::uint32_t size : mesh.face_sizes) {
    normals.push_back(FaceNormal(mesh, start, size));
    start += size;
  }
  return normals;
}

}  // namespace

std::vector<MeshEdge> MeshEdges(const Mesh& mesh, std::optional<double> feature_angle_deg) {
  const std::vector<EdgeOfFace> edges = EdgesOfFaces(mesh);
  std::vector<Normal> normals;
  double min_cos = 0;
  if (feature_angle_deg) {
    normals = FaceNormals(mesh);
    min_cos = std::cos(*feature_angle_deg * std::numbers::pi / 180);
  }
  // Whether the two faces of an edge meet flatter than the feature angle.
  const auto smooth = [&](std::uint32_t f, std::uint32_t g) {
    if (f == kLineFace || g == kLineFace || f == g) return false;
    const Normal& n = normals[f];
    const Normal& m = normals[g];
    const double dot = n[0] * m[0] + n[1] * m[1] + n[2] * m[2];
    const bool without_area = n == Normal{} || m == Normal{};
    return !without_area && dot >= min_cos;
  };
  std::vector<MeshEdge> result;
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t end = i + 1;
    while (end < edges.size() && edges[end].key == edges[i].key) ++end;
    // The angle is tested first because normals stays empty without one. At 30 degrees min_cos is
    // about 0.866: two triangles with equal normals (dot 1) lose their shared edge, two sides of a
    // cube (dot 0) keep it.
    const bool drop = feature_angle_deg && end - i == 2 && smooth(edges[i].face, edges[i + 1].face);
    if (!drop)
      result.push_back(MeshEdge{static_cast<std::uint32_t>(edges[i].key >> 32),
                                static_cast<std::uint32_t>(edges[i].key & 0xFFFFFFFFu)});
    i = end;
  }
  return result;
}

}  // namespace sbtool
