// What a 3D viewer makes of `sbtool export`'s files: each bundled model in each format opens
// in Debian's f3d (rendering to a PNG, in an X server of the test's own), and where f3d reads
// lines (OBJ and glTF) it draws them and nothing else: the two pictures are the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"
#include "window_capture.h"
#include "x_server.h"

namespace wire {
namespace {

namespace fs = std::filesystem;

// Pixels drawn on the black background f3d is asked for.
int Drawn(const test::Picture& picture) {
  int drawn = 0;
  for (const char byte : picture.rgb) drawn += static_cast<unsigned char>(byte) > 32 ? 1 : 0;
  return drawn;
}

class ExportViewerTest : public testing::Test {
 protected:
  // f3d's picture of `file`, or nothing when it did not end well.
  std::optional<test::Picture> Render(const fs::path& file) {
    const fs::path png = file.string() + ".png";
    const test::ProcessResult run = test::RunProcess(
        {"/usr/bin/env", "DISPLAY=" + x_.display(), "f3d", "--output=" + png.string(),
         "--resolution=320,240", "--bg-color=0,0,0", file.string()},
        dir_.path());
    EXPECT_EQ(run.exit_code, 0) << file.filename() << ": " << run.out;
    if (run.exit_code != 0) return std::nullopt;
    return test::ReadPicture(png.string());
  }

  test::XServer x_;
  test::TempDir dir_;
};

TEST_F(ExportViewerTest, EveryExportOpensAndTheLinesAreDrawnWhereLinesAreRead) {
  ASSERT_FALSE(x_.display().empty()) << "Xvfb did not start";
  for (const char* name : {"ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"}) {
    SCOPED_TRACE(name);
    std::vector<std::optional<test::Picture>> pictures;
    for (const std::string extension : {".obj", ".gltf", ".ply"}) {
      const fs::path out = dir_.path() / ("Out" + extension);
      ASSERT_EQ(test::Sbtool({"export", (fs::path(MODELS_DIR) / name).string(), "-o", out.string()})
                    .exit_code,
                0);
      pictures.push_back(Render(out));
      ASSERT_TRUE(pictures.back()) << extension;
    }
    // f3d reads OBJ's l elements and glTF's LINES as lines: the same picture, of lines alone
    // (points of their own would be drawn as blobs in one of them).
    EXPECT_GT(Drawn(*pictures[0]), 200);
    EXPECT_EQ(pictures[0]->rgb, pictures[1]->rgb);
  }
}

}  // namespace
}  // namespace wire
