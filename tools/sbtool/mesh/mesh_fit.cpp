#include "sbtool/mesh/mesh_fit.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cmath>

#include "sbtool/mesh/mesh_edges.h"

namespace sbtool {
namespace {

constexpr int kMaxAttempts = 16;
// A simplified mesh whose edges use this share of the points allowed is kept.
constexpr double kCloseEnough = 0.95;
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
  // The simplifier asserts that it is never asked for more than it is given.
  const std::size_t target_indices =
      std::min(std::max<std::size_t>(target, 1) * 3, triangles.size());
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

// By how much the triangle count may grow (above 1) or must shrink (below 1) to meet the limits,
// supposing the points and lines grow with it.
double Room(const FittedMesh& fitted, const FitLimits& limits) {
  const double points = static_cast<double>(limits.max_points) /
                        static_cast<double>(std::max<std::size_t>(fitted.points, 1));
  const double lines = static_cast<double>(limits.max_lines) /
                       static_cast<double>(std::max<std::size_t>(fitted.edges.size(), 1));
  return std::min(points, lines);
}

// The next triangle count to try: as far as the room suggests, kept strictly between a count
// that fits and one that does not (their geometric middle when the guess falls outside).
std::size_t NextTarget(std::size_t last, double room, std::size_t fits, std::size_t too_many) {
  const double guess = std::floor(static_cast<double>(last) * room * kMargin);
  if (guess > static_cast<double>(fits) && guess < static_cast<double>(too_many))
    return static_cast<std::size_t>(guess);
  const double middle = std::sqrt(static_cast<double>(std::max<std::size_t>(fits, 1)) *
                                  static_cast<double>(too_many));
  return std::clamp(static_cast<std::size_t>(middle), fits + 1, too_many - 1);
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
  // No edge at all (the feature angle left none) is not made better by simplifying.
  if (Fits(fitted, limits) || fitted.edges.empty())
    return Counted(std::move(fitted), mesh_points, mesh_edges);
  // Triangle counts known to fit and known not to; the search ends close below the limits.
  std::vector<std::uint32_t> source = Triangles(mesh);
  std::size_t fits = 0;
  std::size_t too_many = source.size() / 3;
  std::size_t target = too_many;
  std::optional<FittedMesh> best;
  for (int attempt = 0; attempt < kMaxAttempts && too_many > fits + 1; ++attempt) {
    target = NextTarget(target, Room(fitted, limits), fits, too_many);
    fitted = Fitted(Simplified(mesh, source, target), limits, true);
    if (!Fits(fitted, limits)) {
      // Later attempts start from here: fewer triangles to go through. The simplifier may have
      // stopped below the target, and what it gave is what the next attempts can have at most.
      too_many = std::min(target, fitted.mesh.indices.size() / 3);
      source = fitted.mesh.indices;
      continue;
    }
    fits = target;
    // Simplified to nothing: within the limits, but no drawing; more triangles may do.
    if (fitted.edges.empty()) continue;
    const bool close =
        static_cast<double>(fitted.points) >= kCloseEnough * static_cast<double>(limits.max_points);
    best = fitted;
    if (close) break;
  }
  if (!best) return std::nullopt;
  return Counted(std::move(*best), mesh_points, mesh_edges);
}

}  // namespace sbtool
