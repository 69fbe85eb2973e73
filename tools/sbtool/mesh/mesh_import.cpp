/*
 * Turns a mesh file into the text of a model file. ImportMesh has the file read and hands the mesh
 * to ModelOfMesh, which either writes it unchanged or turns, fits and scales it; a step that fails
 * leaves its reason in the result's error and ends the work there. The header is made last, since
 * it states counts known only once the model is written.
 */
#include "sbtool/mesh/mesh_import.h"

#include <filesystem>

#include "sbtool/mesh/mesh_as_is.h"
#include "sbtool/mesh/mesh_fit.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// Comment lines fit well inside the 255 characters the demo reads of a line.
constexpr std::size_t kMaxNameShown = 120;

// Takes its counts from result, so points, lines and the simplification fields must be set before
// the call.
std::string Header(const std::string& path, const ImportResult& result) {
  std::string name = Printable(std::filesystem::path(path).filename().string());
  if (name.size() > kMaxNameShown) name = name.substr(0, kMaxNameShown) + "...";
  std::string text = Message({"Imported from ", name, " by sbtool import\r\n",
                              Count(result.points, "point"), ", ", Count(result.lines, "line")});
  if (result.simplified)
    text += Message({"; simplified from ", std::to_string(result.mesh_points), " points, ",
                     std::to_string(result.mesh_edges), " edges"});
  return text + "\r\n\r\n";
}

// Turns a +Z-up mesh a quarter turn about x, so that +Z is up and -Y faces the viewer.
void TurnToYUp(Mesh& mesh) {
  // (x, y, z) becomes (x, z, -y): up (0, 0, 1) goes to (0, 1, 0) and the front (0, -1, 0) to (0,
  // 0, 1). Without the minus sign the model would be mirrored.
  for (MeshPosition& p : mesh.positions) p = {p[0], p[2], -p[1]};
}

}  // namespace

ImportResult ImportMesh(const std::string& path, const ImportOptions& options) {
  MeshRead read = ReadMeshApart(path, options.reader_limits, options.as_is);
  ImportResult result;
  if (read.mesh) {
    result = ModelOfMesh(std::move(*read.mesh), path, options);
  } else {
    result.error = std::move(read.error);
  }
  // Filled in after the branch, because assigning ModelOfMesh's result replaces the whole object.
  // A failed read passes on its messages too.
  result.reader_messages = std::move(read.messages);
  result.files_read = std::move(read.files_read);
  return result;
}

ImportResult ModelOfMesh(Mesh mesh, const std::string& path, const ImportOptions& options) {
  ImportResult result;
  if (options.as_is) {
    std::optional<MeshModelText> model = WriteMeshAsIs(mesh, result.error);
    if (!model) return result;
    result.points = model->points;
    result.lines = model->lines;
    result.text = Header(path, result) + model->text;
    return result;
  }
  // WriteMeshModel takes +Y as up, so the turn has to come before it.
  if (options.up == UpAxis::kZ) TurnToYUp(mesh);
  const FitLimits limits{options.max_points, kMaxModelLines, options.feature_angle_deg};
  const std::optional<FittedMesh> fitted = FitMesh(mesh, limits);
  if (!fitted) {
    result.error = Message({path, ": cannot be simplified to ", std::to_string(options.max_points),
                            " points and ", std::to_string(kMaxModelLines), " lines"});
    return result;
  }
  if (fitted->edges.empty()) {
    // Only a feature angle leaves a mesh with faces without edges.
    result.error = Message({path,
                            ": no edge is left to draw: the faces meet at no more than the "
                            "feature angle"});
    return result;
  }
  result.mesh_points = fitted->mesh_points;
  result.mesh_edges = fitted->mesh_edges;
  result.simplified = fitted->simplified;
  MeshModelText model = WriteMeshModel(fitted->mesh, fitted->edges, options.radius);
  // Positions can fall together once cut to the file's decimals, so edges that FitMesh kept may
  // still give no line.
  if (model.lines == 0) {
    result.error = Message({path, ": no edge is left to draw: the mesh's points all coincide"});
    return result;
  }
  result.points = model.points;
  result.lines = model.lines;
  result.text = Header(path, result) + model.text;
  return result;
}

}  // namespace sbtool
