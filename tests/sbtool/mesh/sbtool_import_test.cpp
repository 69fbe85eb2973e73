#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "model/model_loader.h"
#include "page_pixels.h"
#include "platform/dos/address_space.h"
#include "sbtool/check/model_check.h"
#include "sbtool/format/model_format.h"
#include "sbtool/frames/frame_source.h"
#include "sbtool/mesh/mesh_reader_process.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;

const fs::path kMeshes = MESH_MODELS_DIR;
constexpr double kBigBoxRadius = 150;
constexpr std::uint8_t kBackground = 8;  // dark grey, as in the demo

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  ASSERT_TRUE(LoadModelFile(model, file));
  EXPECT_LE(FarthestPoint(model), radius);
  EXPECT_GE(FarthestPoint(model), radius * 0.999);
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

TEST(SbtoolImportTest, ACubeInEveryFormatIsItsEightCornersAndTheEdgesOfItsFaces) {
  // Twelve edges where the faces are squares; eighteen where each square is two triangles.
  const MeshCase kCubes[] = {
      {"OBJ/box.obj", 8, 12},
      {"OFF/Cube.off", 8, 12},
      {"PLY/cube.ply", 8, 12},
      {"PLY/cube_binary.ply", 8, 18},
      {"glTF2/BoxTextured-glTF/BoxTextured.gltf", 8, 18},
      {"glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", 8, 18},
  };
  const test::TempDir dir;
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
    EXPECT_GE(model.Points.Count(), max_points * 9 / 10) << "not simplified further than needed";
    ExpectGoodModel(dir.path() / "Wuson.SB", 100);
  }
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
    EXPECT_EQ(model.Lines.Count(), 6u);
    const ModelPoint& origin = model.Points.At(0);
    const Real scale = (model.Points.At(1).X - origin.X) / 2;
    for (std::size_t i = 1; i < 4; ++i) {
      const ModelPoint& p = model.Points.At(i);
      const Real moved[3] = {p.X - origin.X, p.Y - origin.Y, p.Z - origin.Z};
      for (int axis = 0; axis < 3; ++axis) {
        const Real expected = scale * (m.axes[axis][0] * mesh[i][0] + m.axes[axis][1] * mesh[i][1] +
                                       m.axes[axis][2] * mesh[i][2]);
        EXPECT_NEAR(moved[axis], expected, 0.05) << "point " << i << ", axis " << axis;
      }
    }
  }
}

TEST(SbtoolImportTest, WritesToStandardOutputWithoutAnOutputFile) {
  const auto result = RunProcess({SBTOOL_EXE, "import", (kMeshes / "STL/triangle.stl").string()});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out.substr(0, 39), "Imported from triangle.stl by sbtool im");
  EXPECT_NE(result.out.find("3 points, 3 lines\r\n"), std::string::npos);
}

TEST(SbtoolImportTest, AMeshThatCannotBeReadLeavesTheOutputAsItWas) {
  const test::TempDir dir;
  dir.Write("Out.SB", "kept");
  dir.Write("notamesh.obj", "this is no mesh\n");
  dir.Write("point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");  // a face of one point
  for (const auto& argv :
       {std::vector<std::string>{"notamesh.obj", "-o", "Out.SB"},
        std::vector<std::string>{(kMeshes / "OFF/invalid.off").string(), "-o", "Out.SB"},
        std::vector<std::string>{"point.obj", "-o", "Out.SB"},
        std::vector<std::string>{"Out.SB", "-o", "Out.SB"}}) {
    std::vector<std::string> command{SBTOOL_EXE, "import"};
    command.insert(command.end(), argv.begin(), argv.end());
    EXPECT_EQ(RunProcess(command, dir.path()).exit_code, 2) << argv[0];
    EXPECT_EQ(ReadBytes(dir.path() / "Out.SB"), "kept") << argv[0];
  }
}

// Runs `sbtool import ARGS...` in `dir`.
test::CommandResult Import(const fs::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {SBTOOL_EXE, "import"});
  test::Command command;
  command.argv = std::move(args);
  command.dir = dir;
  return test::Run(command);
}

std::size_t EntryCount(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
}

// An OBJ of `count` cubes apart from each other: no simplification can join them.
std::string SeparateCubes(int count) {
  std::string obj;
  for (int c = 0; c < count; ++c) {
    const int x = c % 20 * 3;
    const int y = c / 20 * 3;
    for (int corner = 0; corner < 8; ++corner)
      obj += "v " + std::to_string(x + (corner & 1)) + ' ' + std::to_string(y + (corner >> 1 & 1)) +
             ' ' + std::to_string(corner >> 2) + '\n';
    const int b = c * 8;
    for (const auto& q : {std::array{1, 3, 4, 2}, std::array{5, 6, 8, 7}, std::array{1, 2, 6, 5},
                          std::array{3, 7, 8, 4}, std::array{1, 5, 7, 3}, std::array{2, 4, 8, 6}})
      obj += "f " + std::to_string(b + q[0]) + ' ' + std::to_string(b + q[1]) + ' ' +
             std::to_string(b + q[2]) + ' ' + std::to_string(b + q[3]) + '\n';
  }
  return obj;
}

TEST(SbtoolImportTest, SimplificationThatFallsShortOfItsTargetGoesOnAndLeavesNothingBehind) {
  // Given meshes whose simplification stops below the triangle count asked for (separate
  // cubes cannot be joined), when imported at several point limits, then each import ends
  // with a model within the limit or a plain error, and no temporary file stays.
  const test::TempDir dir;
  dir.Write("cubes400.obj", SeparateCubes(400));
  const std::string spider = (kMeshes / "STL/Spider_binary.stl").string();
  struct Case {
    std::string mesh;
    std::size_t max_points;
  };
  for (const Case& c : {Case{"cubes400.obj", 1099}, Case{"cubes400.obj", 30},
                        Case{"cubes400.obj", 5}, Case{spider, 100}, Case{spider, 7}}) {
    SCOPED_TRACE(c.mesh + " " + std::to_string(c.max_points));
    const auto result =
        Import(dir.path(), {c.mesh, "--max-points", std::to_string(c.max_points), "-o", "C.SB"});
    ASSERT_EQ(result.signal, 0) << result.err;
    ASSERT_EQ(result.exit_code, 0) << result.err;
    WireModel model;
    ASSERT_TRUE(LoadModelFile(model, dir.path() / "C.SB"));
    EXPECT_LE(model.Points.Count(), c.max_points);
    EXPECT_GT(model.Lines.Count(), 0u);
    EXPECT_EQ(EntryCount(dir.path()), 2u);
  }
  // Two points cannot hold a face's drawing: an error that says so, not one about an angle
  // that was never given.
  const auto two = Import(dir.path(), {"cubes400.obj", "--max-points", "2", "-o", "C.SB"});
  EXPECT_EQ(two.exit_code, 2);
  EXPECT_NE(two.err.find("cannot be simplified to 2 points"), std::string::npos) << two.err;
  EXPECT_EQ(two.err.find("feature angle"), std::string::npos) << two.err;
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

TEST(SbtoolImportTest, OnlyTheFormatsTheHelpNamesAreReadAndTheRestAreRefusedByName) {
  const test::TempDir dir;
  dir.Write("h.ply", "ply\nformat ascii 1.0\n");  // no end_header: the reader would search for ever
  dir.Write("tri.stl", std::string(100, '\x01'));  // neither text nor a binary STL's size
  dir.Write("json.glb", "{}");
  dir.Write("cube.off", "COFF?\n");
  dir.Write("box.x", "xof 0303txt 0032\n");
  dir.Write("box", "v 0 0 0\n");
  ::mkfifo((dir.path() / "pipe.obj").c_str(), 0600);
  struct Case {
    std::string mesh;
    std::string error;
  };
  const std::string dae = (kMeshes / "Collada/cube_triangulate.dae").string();
  for (const Case& c : {
           Case{dae, "cannot read " + dae +
                         ": '.dae' is none of the formats import reads: OBJ, "
                         "STL, PLY, OFF and glTF (.obj, .stl, .ply, .off, .gltf, .glb)"},
           Case{"box.x", "'.x' is none of the formats"},
           Case{"box", "a name without an ending is none of the formats"},
           Case{"h.ply", "h.ply: it is named as PLY but does not start as PLY does"},
           Case{"tri.stl", "tri.stl: it is named as STL but does not start as STL does"},
           Case{"json.glb", "json.glb: it is named as glTF but does not start as glTF does"},
           Case{"cube.off", "cube.off: it is named as OFF but does not start as OFF does"},
           Case{"pipe.obj", "cannot read pipe.obj: it is not a regular file"},
       }) {
    SCOPED_TRACE(c.mesh);
    const auto result = Import(dir.path(), {c.mesh, "-o", "Out.SB"});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "Out.SB"));
}

// A glTF of one triangle whose buffer is at `uri`; `nesting` nodes deep.
std::string TriangleGltf(const std::string& uri, int nesting = 0) {
  std::string nodes;
  for (int i = 0; i < nesting; ++i) nodes += "{\"children\": [" + std::to_string(i + 1) + "]}, ";
  return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [)" +
         nodes + R"({"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                   "max": [1, 1, 0], "min": [0, 0, 0]}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "buffers": [{"byteLength": 36, "uri": ")" +
         uri + R"("}]})";
}

// The three corners (0 0 0), (1 0 0), (0 1 0) as little-endian floats.
std::string TriangleBytes() {
  const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  return std::string(reinterpret_cast<const char*>(corners), sizeof corners);
}

TEST(SbtoolImportTest, TheMeshReaderOpensOnlyFilesAtOrBelowTheMeshsFolder) {
  // Given a mesh in sub/ with a buffer beside it and a secret one in a sibling folder.
  const test::TempDir dir;
  fs::create_directories(dir.path() / "sub" / "deeper");
  fs::create_directories(dir.path() / "secret");
  dir.Write("secret/tri.bin", TriangleBytes());
  dir.Write("sub/tri.bin", TriangleBytes());
  dir.Write("sub/deeper/tri.bin", TriangleBytes());
  fs::create_symlink("../secret/tri.bin", dir.path() / "sub" / "out.bin");
  fs::create_symlink("deeper/tri.bin", dir.path() / "sub" / "in.bin");
  // base64 of TriangleBytes().
  const std::string data =
      "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
  struct Case {
    std::string uri;
    std::string refusal;  // empty: read
  };
  for (const Case& c : {
           Case{"tri.bin", ""},
           Case{"deeper/tri.bin", ""},
           Case{"in.bin", ""},
           Case{data, ""},
           Case{"../secret/tri.bin", "it leads out of the mesh's folder"},
           Case{"deeper/../../secret/tri.bin", "it leads out of the mesh's folder"},
           Case{"out.bin", "it leads out of the mesh's folder"},
           Case{(dir.path() / "secret/tri.bin").string(), "it is an absolute path"},
           Case{"../../../../../../etc/passwd", "it leads out of the mesh's folder"},
           Case{"http://example.com/tri.bin", "it is a URI"},
       }) {
    SCOPED_TRACE(c.uri);
    dir.Write("sub/mesh.gltf", TriangleGltf(c.uri));
    const auto result = Import(dir.path(), {"sub/mesh.gltf", "-o", "T.SB"});
    // A link to the mesh from elsewhere reads what the mesh itself reads.
    if (!fs::exists(dir.path() / "link.gltf"))
      fs::create_symlink("sub/mesh.gltf", dir.path() / "link.gltf");
    EXPECT_EQ(Import(dir.path(), {"link.gltf", "-o", "T.SB"}).exit_code, result.exit_code);
    if (c.refusal.empty()) {
      EXPECT_EQ(result.exit_code, 0) << result.err;
      continue;
    }
    // A refusal fails the read even where the library would go on with a file of the same
    // name (sub/tri.bin for the URI).
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(
        result.err.find("cannot read sub/mesh.gltf: will not open '" + c.uri + "': " + c.refusal),
        std::string::npos)
        << result.err;
  }
}

// The output may be no file the reader opened: not the mesh, and not a glTF's buffer or an
// OBJ's materials either, which a second import would then read as garbage.
TEST(SbtoolImportTest, AnOutputThatIsAFileTheMeshNamesIsRefusedAndLeftAsItWas) {
  const test::TempDir dir;
  fs::create_directory(dir.path() / "d");
  const std::string buffer = TriangleBytes();
  dir.Write("d/tri.bin", buffer);
  dir.Write("d/ok.gltf", TriangleGltf("tri.bin"));
  const std::string materials = "newmtl red\nKd 1 0 0\n";
  dir.Write("d/m.mtl", materials);
  dir.Write("d/m.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
  struct Case {
    const char* mesh;
    const char* output;
    const std::string& kept;
  };
  for (const Case& c :
       {Case{"d/ok.gltf", "d/tri.bin", buffer}, Case{"d/m.obj", "d/m.mtl", materials}}) {
    SCOPED_TRACE(c.output);
    const auto result = Import(dir.path(), {c.mesh, "-o", c.output});
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.err.find(std::string("sbtool import: will not write ") + c.output +
                              ": it is also an input ("),
              std::string::npos)
        << result.err;
    EXPECT_EQ(ReadBytes(dir.path() / c.output), c.kept);
    EXPECT_EQ(EntryCount(dir.path() / "d"), 4u);
  }
  // Beside them, the import writes as ever, to a file or to a named pipe, which is opened
  // once: its reader sees the whole model and then its end.
  EXPECT_EQ(Import(dir.path(), {"d/ok.gltf", "-o", "d/Ok.SB"}).exit_code, 0);
  const fs::path pipe = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] { piped = ReadBytes(pipe); });
  EXPECT_EQ(Import(dir.path(), {"d/ok.gltf", "-o", "pipe"}).exit_code, 0);
  reader.join();
  EXPECT_EQ(piped, ReadBytes(dir.path() / "d/Ok.SB"));
}

TEST(SbtoolImportTest, AReaderThatCrashesOrFailsIsReportedAndSbtoolGoesOn) {
  const test::TempDir dir;
  dir.Write("tri.bin", TriangleBytes());
  // Deep enough to overflow the reader's stack.
  dir.Write("nested.gltf", TriangleGltf("tri.bin", 20'000));
  const auto nested = Import(dir.path(), {"nested.gltf", "-o", "N.SB"});
  EXPECT_EQ(nested.signal, 0);
  EXPECT_EQ(nested.exit_code, 2);
  // Said as what it is, not as a crash.
  EXPECT_EQ(nested.err,
            "sbtool import: cannot read nested.gltf: it nests too deeply for the mesh reader, "
            "which ran out of its 8 MiB of stack\n");
  EXPECT_EQ(EntryCount(dir.path()), 2u);
}

// What the messages of files that are not what they seem say: the real limit of a PLY
// header, and why a UTF-16 OBJ holds no mesh.
TEST(SbtoolImportTest, AFileThatIsNotWhatItSeemsIsToldWhy) {
  const test::TempDir dir;
  std::string ply = "ply\nformat ascii 1.0\nelement vertex 3\n";
  for (int i = 0; i < 100'000; ++i) ply += "property float p" + std::to_string(i) + "\n";
  ply += "end_header\n";
  dir.Write("long.ply", ply);
  const std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : obj) utf16 += std::string{c, '\0'};
  dir.Write("wide.obj", utf16);
  // The reader's own complaint, said once, as the error.
  dir.Write("empty.ply", "ply\nformat ascii 1.0\nelement vertex 0\nend_header\n");
  struct Case {
    std::string mesh;
    std::string error;
  };
  for (const Case& c : {
           Case{"long.ply",
                "cannot read long.ply: it is named as PLY but does not start as PLY does (\"ply\" "
                "on the first line and a header ending in end_header) within its first 64 KiB, "
                "all of it that import looks at\n"},
           Case{"wide.obj",
                "cannot read wide.obj: it holds no mesh that import can read: it is UTF-16 text, "
                "and the OBJ reader reads 8-bit text (save it as UTF-8)\n"},
           Case{"empty.ply",
                "cannot read empty.ply: Invalid .ply file: Unable to extract mesh data\n"},
       }) {
    SCOPED_TRACE(c.mesh);
    const auto result = Import(dir.path(), {c.mesh, "-o", "Out.SB"});
    EXPECT_EQ(result.exit_code, 2);
    // Refused before any reader starts, so nothing of a reader's own is said either.
    EXPECT_EQ(result.err, "sbtool import: " + c.error);
  }
}

TEST(SbtoolImportTest, AReaderThatAsksForTooMuchMemoryIsStopped) {
  if (!wire::kAddressSpaceLimitable) GTEST_SKIP() << "this build has no memory limit";
  const test::TempDir dir;
  // A face count that asks for terabytes.
  const std::string bomb = (kMeshes / "invalid/OutOfMemory.off").string();
  const auto memory = Import(dir.path(), {bomb, "-o", "N.SB"});
  EXPECT_EQ(memory.exit_code, 2);
  EXPECT_NE(memory.err.find("sbtool import: cannot read " + bomb +
                            ": the mesh reader failed (it needed more than the 4096 MiB"),
            std::string::npos)
      << memory.err;
}

TEST(SbtoolImportTest, WhatTheMeshReaderWarnsOfIsShown) {
  const test::TempDir dir;
  // The face names vertex 7 of 3.
  dir.Write("bad.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n");
  const auto result = Import(dir.path(), {"bad.off", "-o", "Bad.SB"});
  EXPECT_NE(result.err.find("sbtool import: bad.off: error: OFF: Vertex index is out of range"),
            std::string::npos)
      << result.err;
}

TEST(SbtoolImportTest, MessagesSayWhatHappened) {
  const test::TempDir dir;
  dir.Write("line.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n");
  const auto one = Import(dir.path(), {"line.obj", "-o", "Line.SB"});
  EXPECT_EQ(one.exit_code, 0);
  EXPECT_EQ(one.err, "sbtool import: 2 points, 1 line\n");
  EXPECT_NE(ReadBytes(dir.path() / "Line.SB").find("2 points, 1 line\r\n"), std::string::npos);
  // A device is no model file, so there is nothing to say about its name.
  const auto device = Import(dir.path(), {"line.obj", "-o", "/dev/null"});
  EXPECT_EQ(device.err, "sbtool import: 2 points, 1 line\n");
  for (const char* option : {"--radius", "--feature-angle"}) {
    SCOPED_TRACE(option);
    const auto nan = Import(dir.path(), {"line.obj", option, "nan", "-o", "Line.SB"});
    EXPECT_EQ(nan.exit_code, 2);
    EXPECT_NE(nan.err.find("'nan' is not a finite number"), std::string::npos) << nan.err;
  }
}

// The process `parent` started, once it has started one.
pid_t ChildOf(pid_t parent) {
  const fs::path children =
      "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  for (;;) {
    std::ifstream in(children);
    pid_t child = 0;
    if (in >> child) return child;
    if (!fs::exists(children)) return 0;
    std::this_thread::yield();
  }
}

// Whether `pid` runs (a zombie, ended but not yet reaped by whoever adopted it, does not).
bool Runs(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t end_of_name = stat.rfind(')');
  return end_of_name != std::string::npos && end_of_name + 2 < stat.size() &&
         stat[end_of_name + 2] != 'Z';
}

TEST(SbtoolImportTest, ASignalEndsAnImportAtOnceAndLeavesNothing) {
  // A binary STL large enough that its reading is still going on when the signal comes.
  const test::TempDir dir;
  constexpr std::uint32_t kTriangles = 600'000;
  {
    std::ofstream stl(dir.path() / "big.stl", std::ios::binary);
    stl << std::string(80, '\0');
    stl.write(reinterpret_cast<const char*>(&kTriangles), 4);
    std::string triangle(50, '\0');
    const std::string corners = TriangleBytes();
    triangle.replace(12, corners.size(), corners);
    for (std::uint32_t i = 0; i < kTriangles; ++i) stl << triangle;
  }
  dir.Write("Big.SB", "kept");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    test::Command command;
    command.argv = {SBTOOL_EXE, "import", "big.stl", "-o", "Big.SB"};
    command.dir = dir.path();
    test::RunningCommand import(command);
    const pid_t reader = ChildOf(import.pid());
    ASSERT_GT(reader, 0) << "the import ended before its reader started";
    ::kill(import.pid(), signal);
    const auto result = import.Wait();
    EXPECT_EQ(result.signal, signal);
    // The reader goes with it.
    for (int tries = 0; Runs(reader) && tries < 100'000; ++tries) std::this_thread::yield();
    EXPECT_FALSE(Runs(reader));
    EXPECT_EQ(ReadBytes(dir.path() / "Big.SB"), "kept");
    EXPECT_EQ(EntryCount(dir.path()), 2u);
  }
}

}  // namespace
}  // namespace wire
