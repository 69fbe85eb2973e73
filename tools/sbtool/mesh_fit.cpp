#include "sbtool/mesh_fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "sbtool/mesh_edges.h"

namespace sbtool {
namespace {

constexpr int kMaxAttempts = 24;
// Each attempt aims this much below what the last one missed by, so that it lands inside.
constexpr double kMargin = 0.97;
// The simplifier may deform the mesh as far as it needs to reach the target.
constexpr float kAnyError = 1.0f;

// The mesh's polygons as triangles (fans); lines do not take part in simplification.
std::vector<std::uint32_t> Triangles(const Mesh& mesh) {
  std::vector<std::uint32_t> triangles;
  std::size_t start = 0;
  for (const std::uint32_t size : mesh.face_sizes) {
    for (std::size_t i = 1; i + 1 < size; ++i) {
      triangles.push_back(mesh.indices[start]);
      triangles.push_back(mesh.indices[start + i]);
      triangles.push_back(mesh.indices[start + i + 1]);
    }
    start += size;
  }
  return triangles;
}

// About `target` triangles of `triangles`. Where the careful simplifier stops short (it keeps
// borders and the mesh's topology), the sloppy one goes on.
Mesh Simplified(const Mesh& mesh, const std::vector<std::uint32_t>& triangles, std::size_t target) {
  const float* positions = mesh.positions.front().data();
  const std::size_t count = mesh.positions.size();
  const std::size_t target_indices = std::max<std::size_t>(target, 1) * 3;
  std::vector<std::uint32_t> indices(triangles.size());
  std::size_t size =
      meshopt_simplify(indices.data(), triangles.data(), triangles.size(), positions, count,
                       sizeof(MeshPosition), target_indices, kAnyError, 0, nullptr);
  if (size > target_indices) {
    std::vector<std::uint32_t> careful(indices.begin(), indices.begin() + size);
    size = meshopt_simplifySloppy(indices.data(), careful.data(), careful.size(), positions, count,
                                  sizeof(MeshPosition), target_indices, kAnyError, nullptr);
  }
  indices.resize(size);
  Mesh result;
  result.positions = mesh.positions;
  result.indices = std::move(indices);
  result.face_sizes.assign(result.indices.size() / 3, 3);
  return result;
}

FittedMesh Fitted(Mesh mesh, const FitLimits& limits, bool simplified) {
  FittedMesh fitted;
  fitted.edges = MeshEdges(mesh, limits.feature_angle_deg);
  fitted.points = UsedPositionCount(fitted.edges, mesh.positions.size());
  fitted.mesh = std::move(mesh);
  fitted.simplified = simplified;
  return fitted;
}

bool Fits(const FittedMesh& fitted, const FitLimits& limits) {
  return fitted.points <= limits.max_points && fitted.edges.size() <= limits.max_lines;
}

// How much smaller the drawing has to become, at least.
double Shortfall(const FittedMesh& fitted, const FitLimits& limits) {
  const double points =
      static_cast<double>(limits.max_points) / std::max<std::size_t>(fitted.points, 1);
  const double lines =
      static_cast<double>(limits.max_lines) / std::max<std::size_t>(fitted.edges.size(), 1);
  return std::min({points, lines, 1.0});
}

FittedMesh Counted(FittedMesh fitted, std::size_t mesh_points, std::size_t mesh_edges) {
  fitted.mesh_points = mesh_points;
  fitted.mesh_edges = mesh_edges;
  return fitted;
}

}  // namespace

std::optional<FittedMesh> FitMesh(const Mesh& mesh, const FitLimits& limits) {
  FittedMesh fitted = Fitted(mesh, limits, false);
  const std::size_t mesh_points = fitted.points;
  const std::size_t mesh_edges = fitted.edges.size();
  if (Fits(fitted, limits)) return Counted(std::move(fitted), mesh_points, mesh_edges);
  const std::vector<std::uint32_t> triangles = Triangles(mesh);
  double target = static_cast<double>(triangles.size() / 3);
  for (int attempt = 0; attempt < kMaxAttempts && !Fits(fitted, limits); ++attempt) {
    target = std::floor(target * Shortfall(fitted, limits) * kMargin);
    if (target < 1) break;
    fitted = Fitted(Simplified(mesh, triangles, static_cast<std::size_t>(target)), limits, true);
  }
  if (!Fits(fitted, limits)) return std::nullopt;
  return Counted(std::move(fitted), mesh_points, mesh_edges);
}

}  // namespace sbtool
