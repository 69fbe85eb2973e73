// `sbtool export` writes a model as 3D programs read it, and `import --as-is` reads that back
// into the same model. The exports are read here with the import library itself.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

test::CommandResult Sbtool(const std::vector<std::string>& args, const fs::path& dir) {
  test::Command command;
  command.argv = {SBTOOL_EXE};
  command.argv.insert(command.argv.end(), args.begin(), args.end());
  command.dir = dir;
  return test::Run(command);
}

Json Dump(const fs::path& model, const fs::path& dir) {
  const test::CommandResult dump = Sbtool({"dump", model.string()}, dir);
  EXPECT_EQ(dump.exit_code, 0) << dump.err;
  return Json::parse(dump.out);
}

// What the import library reads of a file: every vertex, and the lines (two-index faces)
// as pairs of vertex positions.
struct Read {
  std::vector<std::array<float, 3>> vertices;
  std::vector<std::array<std::array<float, 3>, 2>> lines;
};

Read ReadWithAssimp(const fs::path& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file.string(), aiProcess_ValidateDataStructure);
  Read read;
  EXPECT_NE(scene, nullptr) << file << ": " << importer.GetErrorString();
  if (scene == nullptr) return read;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh& mesh = *scene->mMeshes[m];
    const auto at = [&mesh](unsigned i) {
      return std::array<float, 3>{mesh.mVertices[i].x, mesh.mVertices[i].y, mesh.mVertices[i].z};
    };
    for (unsigned f = 0; f < mesh.mNumFaces; ++f)
      if (mesh.mFaces[f].mNumIndices == 2)
        read.lines.push_back({at(mesh.mFaces[f].mIndices[0]), at(mesh.mFaces[f].mIndices[1])});
    // A loader may repeat a vertex for each face that uses it: the distinct ones, in order.
    for (unsigned i = 0; i < mesh.mNumVertices; ++i)
      if (std::find(read.vertices.begin(), read.vertices.end(), at(i)) == read.vertices.end())
        read.vertices.push_back(at(i));
  }
  return read;
}

std::array<float, 3> PointOf(const Json& point) {
  return {point["x"].get<float>(), point["y"].get<float>(), point["z"].get<float>()};
}

// The library's own reading of decimal text can land a unit in the last place away.
testing::AssertionResult Near(const std::array<float, 3>& got, const std::array<float, 3>& want) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::fabs(got[i] - want[i]) > 1e-6f * std::max(1.0f, std::fabs(want[i])))
      return testing::AssertionFailure() << got[i] << " for " << want[i];
  return testing::AssertionSuccess();
}

TEST(SbtoolExportTest, EveryFormatHoldsThePointsAndLinesAndImportAsIsGivesTheModelBack) {
  const test::TempDir dir;
  // A point no line uses (3) must come through too; numbers in order, as import writes them.
  const fs::path small = dir.Write("Small.SB",
                                   "Point       1         0         0         0\r\n"
                                   "Point       2      12.5        -3         0\r\n"
                                   "Point       3         1         1     -0.25\r\n"
                                   "Point       4        10        20        30\r\n"
                                   "Line         1        2\r\n"
                                   "Line         4        1\r\n");
  std::vector<fs::path> models = {small};
  for (const char* name : {"ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"})
    models.push_back(fs::path(MODELS_DIR) / name);
  for (const fs::path& model : models) {
    const Json loaded = Dump(model, dir.path());
    for (const std::string extension : {".obj", ".gltf", ".ply"}) {
      SCOPED_TRACE(model.filename().string() + " " + extension);
      const fs::path exported = dir.path() / ("Out" + extension);
      const test::CommandResult run =
          Sbtool({"export", model.string(), "-o", exported.string()}, dir.path());
      ASSERT_EQ(run.exit_code, 0) << run.err;

      const Read read = ReadWithAssimp(exported);
      ASSERT_EQ(read.vertices.size(), loaded["points"].size());
      for (std::size_t i = 0; i < read.vertices.size(); ++i)
        EXPECT_TRUE(Near(read.vertices[i], PointOf(loaded["points"][i]))) << "point " << i;
      ASSERT_EQ(read.lines.size(), loaded["lines"].size());
      for (std::size_t i = 0; i < read.lines.size(); ++i) {
        const Json& line = loaded["lines"][i];
        EXPECT_TRUE(Near(read.lines[i][0], PointOf(loaded["points"][line[0].get<std::size_t>()])));
        EXPECT_TRUE(Near(read.lines[i][1], PointOf(loaded["points"][line[1].get<std::size_t>()])));
      }

      const test::CommandResult back =
          Sbtool({"import", "--as-is", exported.string(), "-o", "Back.SB"}, dir.path());
      ASSERT_EQ(back.exit_code, 0) << back.err;
      EXPECT_EQ(Dump(dir.path() / "Back.SB", dir.path()), loaded);
    }
  }
}

TEST(SbtoolExportTest, AnUnknownExtensionOrAMissingModelWritesNothing) {
  const test::TempDir dir;
  dir.Write("Small.SB", "Point       1         0         0         0\r\n");
  for (const auto& [model, output] :
       {std::pair{"Small.SB", "Out.stl"}, std::pair{"None.SB", "Out.obj"}}) {
    const test::CommandResult run = Sbtool({"export", model, "-o", output}, dir.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err, "");
    EXPECT_FALSE(fs::exists(dir.path() / output));
  }
}

}  // namespace
}  // namespace wire
