// `sbtool export` writes a model as 3D programs read it, and `import --as-is` reads that back
// into the same model. The exports are read here with the import library itself.
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdio>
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
  unsigned meshes = 0;
  unsigned point_faces = 0;  // faces of one corner, which viewers draw as blobs
};

Read ReadWithAssimp(const fs::path& file) {
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(file.string(), aiProcess_ValidateDataStructure);
  Read read;
  EXPECT_NE(scene, nullptr) << file << ": " << importer.GetErrorString();
  if (scene == nullptr) return read;
  read.meshes = scene->mNumMeshes;
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    const aiMesh& mesh = *scene->mMeshes[m];
    const auto at = [&mesh](unsigned i) {
      return std::array<float, 3>{mesh.mVertices[i].x, mesh.mVertices[i].y, mesh.mVertices[i].z};
    };
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      read.point_faces += mesh.mFaces[f].mNumIndices == 1 ? 1 : 0;
      if (mesh.mFaces[f].mNumIndices == 2)
        read.lines.push_back({at(mesh.mFaces[f].mIndices[0]), at(mesh.mFaces[f].mIndices[1])});
    }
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

      // One mesh of lines: no points of their own, which viewers draw as blobs.
      const Read read = ReadWithAssimp(exported);
      EXPECT_EQ(read.meshes, 1U);
      EXPECT_EQ(read.point_faces, 0U);
      // The library reads an OBJ's vertices once for each corner that uses them, so only the
      // other formats show it every point (the one no line uses, 3, too), in order.
      if (extension != ".obj") {
        ASSERT_EQ(read.vertices.size(), loaded["points"].size());
        for (std::size_t i = 0; i < read.vertices.size(); ++i)
          EXPECT_TRUE(Near(read.vertices[i], PointOf(loaded["points"][i]))) << "point " << i;
      }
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

using test::LineRecord;
using test::PointRecord;

// Whatever a model holds comes back from each format as it was: a line given twice, a line
// from a point to itself, two points at one place, a point no line uses, and more points than
// three columns can number, which the loader's rules still reach (a line to a number not
// defined joins the point read last).
TEST(SbtoolExportTest, ImportAsIsGivesBackEveryModelExactly) {
  const test::TempDir dir;
  std::string odd = PointRecord(1, 10, 0, 0) + PointRecord(2, 0, 10, 0) + PointRecord(3, 0, 0, 10) +
                    PointRecord(4, 0, 10, 0) +  // where 2 is
                    PointRecord(5, 5, 5, 5) +   // on no line
                    LineRecord(1, 2) + LineRecord(2, 3) + LineRecord(1, 2) + LineRecord(3, 3) +
                    LineRecord(4, 2);
  dir.Write("Odd.SB", odd);
  // 1300 points on a spiral: the first 1098 numbered 1..999, 0, -1..-98 and joined in turn;
  // each of the rest numbered 1 again (so no line names it) and joined, as the point read
  // last, to point 7 by a line to the undefined -99.
  std::string many;
  for (int i = 0; i < 1300; ++i) {
    const int number = i < 999 ? i + 1 : i < 1098 ? 999 - i : 1;
    many += PointRecord(number, 0.1 * i, 50 * std::cos(i * 0.1), 50 * std::sin(i * 0.1));
    if (i > 0 && i < 1098) many += LineRecord(number + (i < 999 ? -1 : 1), number);
    if (i >= 1098) many += LineRecord(7, -99);
  }
  dir.Write("Many.SB", many);
  for (const char* name : {"Odd.SB", "Many.SB"}) {
    const Json loaded = Dump(dir.path() / name, dir.path());
    ASSERT_EQ(loaded["points"].size(), std::string(name) == "Odd.SB" ? 5U : 1300U);
    for (const std::string extension : {".obj", ".gltf", ".ply"}) {
      SCOPED_TRACE(std::string(name) + " " + extension);
      const std::string exported = "Out" + extension;
      ASSERT_EQ(Sbtool({"export", name, "-o", exported}, dir.path()).exit_code, 0);
      const test::CommandResult back =
          Sbtool({"import", "--as-is", exported, "-o", "Back.SB"}, dir.path());
      ASSERT_EQ(back.exit_code, 0) << back.err;
      EXPECT_EQ(Dump(dir.path() / "Back.SB", dir.path()), loaded);
    }
  }
}

// A model import makes of a large mesh uses the numbers three columns hold past 999 (0 and
// -1..-99): it comes back as it is.
TEST(SbtoolExportTest, AModelOfEveryPointNumberComesBack) {
  const test::TempDir dir;
  // A 40 x 30 grid of squares: 1200 corners, simplified to fit.
  std::string obj;
  for (int i = 0; i < 1200; ++i)
    obj += "v " + std::to_string(i % 40) + " " + std::to_string(i / 40) + " 0\n";
  for (int row = 0; row + 1 < 30; ++row)
    for (int column = 0; column + 1 < 40; ++column) {
      const int corner = row * 40 + column + 1;
      obj += "f " + std::to_string(corner) + " " + std::to_string(corner + 1) + " " +
             std::to_string(corner + 41) + " " + std::to_string(corner + 40) + "\n";
    }
  dir.Write("grid.obj", obj);
  const test::CommandResult made = Sbtool({"import", "grid.obj", "-o", "Grid.SB"}, dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  const Json loaded = Dump(dir.path() / "Grid.SB", dir.path());
  ASSERT_GT(loaded["points"].size(), 999U);  // numbers 0 and below too
  for (const std::string extension : {".obj", ".gltf", ".ply"}) {
    SCOPED_TRACE(extension);
    ASSERT_EQ(Sbtool({"export", "Grid.SB", "-o", "Out" + extension}, dir.path()).exit_code, 0);
    const test::CommandResult back =
        Sbtool({"import", "--as-is", "Out" + extension, "-o", "Back.SB"}, dir.path());
    ASSERT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(Dump(dir.path() / "Back.SB", dir.path()), loaded);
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
