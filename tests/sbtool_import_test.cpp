/*
 * Runs sbtool import on sample meshes and small meshes written on the spot, then loads the
 * resulting model with the demo's own loader and checks its geometry. ExpectGoodModel holds the
 * checks common to imported models and links the importer to check, fmt and the renderer, which it
 * calls as library code. The child runs in a temporary directory, so output names are relative
 * while sample meshes are given by path. Failed imports must exit with 2 and leave an existing
 * output file untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/model_loader.h"
#include "page_pixels.h"
#include "sbtool/frame_source.h"
#include "sbtool/model_check.h"
#include "sbtool/model_format.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;

// Must be an absolute path, as the importer is started in another working directory.
const fs::path kMeshes = MESH_MODELS_DIR;
// The cube test passes no --radius, so this is also the default radius it expects.
constexpr double kBigBoxRadius = 150;
constexpr std::uint8_t kBackground = 8;  // dark grey, as in the demo

// Binary mode keeps CR LF as it is, which the comparison with the formatter's output relies on. A
// file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Distance from the model's origin, which is 0 for a model without points.
double FarthestPoint(const WireModel& model) {
  double farthest = 0;
  for (const ModelPoint& p : model.Points)
    farthest = std::max(farthest, std::sqrt(p.X * p.X + p.Y * p.Y + p.Z * p.Z));
  return farthest;
}

// What every imported model must be: it loads, is clean under check, is left alone by fmt,
// lies within the radius and reaches it, and draws something.
void ExpectGoodModel(const fs::path& file, double radius) {
  WireModel model;
  // A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_TRUE(LoadModelFile(model, file));
  EXPECT_LE(FarthestPoint(model), radius);
  // The slack covers coordinates cut to fit their columns: a cube corner at 86.6 on each axis lies
  // at 149.996, not 150, and for that radius anything from 149.85 passes.
  EXPECT_GE(FarthestPoint(model), radius * 0.999);
  // Turns each finding into a failure of its own, so a bad import shows all its warnings with
  // their places.
  for (const sbtool::Finding& finding : sbtool::CheckModelFile(file).findings)
    ADD_FAILURE() << finding.line << ':' << finding.column << ": " << finding.message;
  const std::string text = ReadBytes(file);
  EXPECT_EQ(sbtool::FormatModelText(text).text, text);
  const auto frames = sbtool::FrameSource::ForModel(file);
  EXPECT_GT(test::PixelsNotIn(frames->DrawNext(), kBackground).size(), 100u);
}

struct MeshCase {
  const char* mesh;
  std::size_t points;
  std::size_t lines;
};

// Eighteen is the twelve edges of the cube plus one diagonal for each of its six faces. An edge
// shared by two faces is expected once, and so is a corner shared by three.
TEST(SbtoolImportTest, ACubeInEveryFormatIsItsEightCornersAndTheEdgesOfItsFaces) {
  // Twelve edges where the faces are squares; eighteen where each square is two triangles.
  const MeshCase kCubes[] = {
      {"OBJ/box.obj", 8, 12},
      {"OFF/Cube.off", 8, 12},
      {"PLY/cube.ply", 8, 12},
      {"PLY/cube_binary.ply", 8, 18},
      {"glTF2/BoxTextured-glTF/BoxTextured.gltf", 8, 18},
      {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 8, 18},
      {"Collada/cube_triangulate.dae", 8, 18},
  };
  const test::TempDir dir;
  // Each import writes over the Cube.SB of the one before.
  for (const MeshCase& c : kCubes) {
    SCOPED_TRACE(c.mesh);
    const auto result = RunProcess(
        {SBTOOL_EXE, "import", (kMeshes / c.mesh).string(), "-o", "Cube.SB"}, dir.path());
    ASSERT_EQ(result.exit_code, 0);
    WireModel model;
    ASSERT_TRUE(LoadModelFile(model, dir.path() / "Cube.SB"));
    EXPECT_EQ(model.Points.Count(), c.points);
    EXPECT_EQ(model.Lines.Count(), c.lines);
    // Corners at the radius: 150 / sqrt(3) from every axis, cut to the two decimals that fit.
    for (const ModelPoint& p : model.Points)
      for (const Real coordinate : {p.X, p.Y, p.Z}) EXPECT_EQ(std::fabs(coordinate), 86.6);
    ExpectGoodModel(dir.path() / "Cube.SB", kBigBoxRadius);
  }
}

TEST(SbtoolImportTest, AFeatureAngleDropsTheEdgesInsideFlatFaces) {
  const test::TempDir dir;
  const std::string glb = (kMeshes / "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb").string();
  ASSERT_EQ(
      RunProcess({SBTOOL_EXE, "import", glb, "--feature-angle", "10", "-o", "Cube.SB"}, dir.path())
          .exit_code,
      0);
  WireModel model;
  ASSERT_TRUE(LoadModelFile(model, dir.path() / "Cube.SB"));
  // The two triangles of a square lie in one plane and meet at 0 degrees, below the 10 asked for,
  // so the six diagonals go: 18 - 6 = 12.
  EXPECT_EQ(model.Lines.Count(), 12u);
  // The faces of a cube meet at 90 degrees: above that nothing is left, which is an error.
  const auto none =
      RunProcess({SBTOOL_EXE, "import", glb, "--feature-angle", "91", "-o", "Cube.SB"}, dir.path());
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(ReadBytes(dir.path() / "Cube.SB").find("Line"), std::string::npos)
      << "the earlier model is kept";
}

TEST(SbtoolImportTest, ALargerMeshIsSimplifiedToFitThePointNumbers) {
  const test::TempDir dir;
  const std::string wuson = (kMeshes / "OFF/Wuson.off").string();
  // Both limits are below the mesh's 2117 points, so both runs have to simplify.
  for (const std::size_t max_points : {std::size_t{1099}, std::size_t{200}}) {
    SCOPED_TRACE(max_points);
    const auto result =
        RunProcess({SBTOOL_EXE, "import", wuson, "--max-points", std::to_string(max_points),
                    "--radius", "100", "-o", "Wuson.SB"},
                   dir.path());
    ASSERT_EQ(result.exit_code, 0);
    WireModel model;
    ASSERT_TRUE(LoadModelFile(model, dir.path() / "Wuson.SB"));
    EXPECT_LE(model.Points.Count(), max_points);
    // The lower bound is nine tenths in whole numbers: 989 for 1099 and 180 for 200.
    EXPECT_GE(model.Points.Count(), max_points * 9 / 10) << "not simplified further than needed";
    ExpectGoodModel(dir.path() / "Wuson.SB", 100);
  }
  // Reads the file of the last run; the note in it gives the size of the mesh before
  // simplification.
  EXPECT_NE(ReadBytes(dir.path() / "Wuson.SB").find("simplified from 2117 points"),
            std::string::npos);
}

TEST(SbtoolImportTest, TheMeshsUpIsTheScreensUpAndItsFrontFacesTheViewer) {
  const test::TempDir dir;
  // A corner with arms of different lengths along +x, +y and +z.
  const Real mesh[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}, {0, 0, 1}};
  dir.Write("corner.obj", "v 0 0 0\nv 2 0 0\nv 0 4 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\nf 1 3 4\n");
  // Model axes in mesh terms: the screen's y grows downwards and the viewer is towards -Z.
  // Up y: X = x, Y = -y, Z = -z. Up z: X = x, Y = -z, Z = y. Both are turns, not mirrors.
  struct Mapping {
    const char* up;
    // One row for each model axis, holding the factors of mesh x, y and z.
    Real axes[3][3];
  };
  const Mapping kMappings[] = {{"y", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}},
                               {"z", {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}};
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(m.up);
    ASSERT_EQ(RunProcess({SBTOOL_EXE, "import", "corner.obj", "--up", m.up, "-o", "Corner.SB"},
                         dir.path())
                  .exit_code,
              0);
    WireModel model;
    ASSERT_TRUE(LoadModelFile(model, dir.path() / "Corner.SB"));
    ASSERT_EQ(model.Points.Count(), 4u);
    // Three triangles have nine sides, but the three arms from the corner are each shared by two
    // of them: 9 - 3 = 6.
    EXPECT_EQ(model.Lines.Count(), 6u);
    const ModelPoint& origin = model.Points.At(0);
    // The import moves and scales the mesh, so positions are compared relative to the corner. The
    // scale comes from the arm along x, 2 long in the mesh, because X = x in both mappings. This
    // relies on points keeping the order of the mesh file.
    const Real scale = (model.Points.At(1).X - origin.X) / 2;
    for (std::size_t i = 1; i < 4; ++i) {
      const ModelPoint& p = model.Points.At(i);
      const Real moved[3] = {p.X - origin.X, p.Y - origin.Y, p.Z - origin.Z};
      for (int axis = 0; axis < 3; ++axis) {
        // With up z, point 3 at (0, 0, 1) must land at (0, -scale, 0) from the corner: one unit up
        // in the mesh is up on the screen.
        const Real expected = scale * (m.axes[axis][0] * mesh[i][0] + m.axes[axis][1] * mesh[i][1] +
                                       m.axes[axis][2] * mesh[i][2]);
        // The tolerance takes in coordinates cut to the decimals that fit.
        EXPECT_NEAR(moved[axis], expected, 0.05) << "point " << i << ", axis " << axis;
      }
    }
  }
}

TEST(SbtoolImportTest, WritesToStandardOutputWithoutAnOutputFile) {
  const auto result = RunProcess({SBTOOL_EXE, "import", (kMeshes / "STL/triangle.stl").string()});
  EXPECT_EQ(result.exit_code, 0);
  // The mesh was given with its directory, but the heading names the bare file.
  EXPECT_EQ(result.out.substr(0, 39), "Imported from triangle.stl by sbtool im");
  EXPECT_NE(result.out.find("3 points, 3 lines\r\n"), std::string::npos);
}

TEST(SbtoolImportTest, AMeshThatCannotBeReadLeavesTheOutputAsItWas) {
  const test::TempDir dir;
  dir.Write("Out.SB", "kept");
  dir.Write("notamesh.obj", "this is no mesh\n");
  dir.Write("point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");  // a face of one point
  // The last case uses Out.SB as its own input: its text "kept" is no mesh, so the import has to
  // fail without touching it.
  for (const auto& argv :
       {std::vector<std::string>{"notamesh.obj", "-o", "Out.SB"},
        std::vector<std::string>{(kMeshes / "OFF/invalid.off").string(), "-o", "Out.SB"},
        std::vector<std::string>{"point.obj", "-o", "Out.SB"},
        std::vector<std::string>{"Out.SB", "-o", "Out.SB"}}) {
    std::vector<std::string> command{SBTOOL_EXE, "import"};
    command.insert(command.end(), argv.begin(), argv.end());
    EXPECT_EQ(RunProcess(command, dir.path()).exit_code, 2) << argv[0];
    // Checked after each run, so one failure that empties or replaces the file is pinned on its
    // own input.
    EXPECT_EQ(ReadBytes(dir.path() / "Out.SB"), "kept") << argv[0];
  }
}

}  // namespace
}  // namespace wire
