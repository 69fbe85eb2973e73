#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/model_list.h"
#include "model/model_point.h"
#include "sbtool/mesh/mesh_model_text.h"
#include "sbtool/mesh/mesh_reader_process.h"

namespace sbtool {

// The radius of the demo's big box (400 x 300): a model within it stays inside the box
// however it turns, as the bundled models do.
inline constexpr double kBigBoxRadius = 150;

// Which of the mesh's axes points up: +Y (the import library's own convention, and glTF's), or
// +Z (common in STL and CAD files, whose front then faces -Y).
enum class UpAxis { kY, kZ };

struct ImportOptions {
  double radius = kBigBoxRadius;
  UpAxis up = UpAxis::kY;
  std::size_t max_points = kMaxAddressablePoints;
  std::optional<double> feature_angle_deg;
  ReaderLimits reader_limits;
  bool as_is = false;  // the mesh's points and edges unchanged (see WriteMeshAsIs)
};

struct ImportResult {
  std::string error;  // empty when imported
  std::string text;   // the model file
  // What the import library said while it read the mesh ("warning: ...", "error: ...").
  std::vector<std::string> reader_messages;
  // Every file the reader opened, the mesh's own included.
  std::vector<std::string> files_read;
  std::size_t points = 0;
  std::size_t lines = 0;
  // The edges of the mesh as read (with the feature angle), and the points they use.
  std::size_t mesh_points = 0;
  std::size_t mesh_edges = 0;
  bool simplified = false;
};

// The at most 16380 lines a model holds.
inline constexpr std::size_t kMaxModelLines = wire::ModelList<wire::ModelPoint>::kMaxCount;

// Reads the mesh file at `path` (see ReadMeshApart) and writes it as a model file (see
// WriteMeshModel), simplified where its edges use more than `options.max_points` points or are more
// than kMaxModelLines.
ImportResult ImportMesh(const std::string& path, const ImportOptions& options);

// The model of `mesh`, read from `path`, as ImportMesh makes it (without the reader's messages).
ImportResult ModelOfMesh(Mesh mesh, const std::string& path, const ImportOptions& options);

}  // namespace sbtool
