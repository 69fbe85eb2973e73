#include "sbtool/view/model_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sbtool/frames/frame_source.h"
#include "test_support.h"

namespace sbtool {
namespace {

using wire::test::TempDir;

// A model of `points` points on a ring of radius `radius`, each joined to the next.
std::string Ring(int points, int radius) {
  std::string text;
  for (int i = 1; i <= points; ++i) {
    const double angle = 6.283185307179586 * i / points;
    text += wire::test::PointRecord(i, radius * std::cos(angle), radius * std::sin(angle), 0);
  }
  for (int i = 1; i <= points; ++i) text += wire::test::LineRecord(i, i % points + 1);
  return text;
}

// Frame `frame` of `file` as sbtool render draws it.
wire::Page RenderedFrame(const std::filesystem::path& file, int frame) {
  const std::unique_ptr<FrameSource> source = FrameSource::ForModel(file);
  while (source->FramesDrawn() < frame - 1) source->DrawNext();
  return source->DrawNext();
}

void Tick(ModelViewer& viewer, int frames) {
  for (int i = 0; i < frames; ++i) ASSERT_NE(viewer.Tick(), nullptr);
}

// A five-point ring in the viewer, read once.
template <typename Base>
class RingInTheViewer : public Base {
 protected:
  RingInTheViewer() { viewer.ReadFile(); }

  TempDir dir;
  const std::filesystem::path file = dir.Write("Ring.SB", Ring(5, 100));
  ModelViewer viewer{file, std::nullopt};
};

using ModelViewerTest = RingInTheViewer<testing::Test>;

TEST_F(ModelViewerTest, FramesAreRendersFramesAcrossASave) {
  Tick(viewer, 30);
  EXPECT_EQ(viewer.ShownFrame(), 30);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 30));

  // Saved mid-tumble: the frame shown is drawn again with the new model, and the motion goes
  // on from where it was, so every later frame is the new file's own.
  dir.Write("Ring.SB", Ring(7, 140));
  const ModelViewer::Reload reload = viewer.ReadFile();
  EXPECT_TRUE(reload.drawn);
  EXPECT_EQ(viewer.ShownFrame(), 30);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 30));
  Tick(viewer, 12);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 42));

  ASSERT_NE(viewer.Restart(), nullptr);
  EXPECT_EQ(viewer.ShownFrame(), 1);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 1));
  Tick(viewer, 1);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 2));
}

// Home while paused shows frame 1 at once, and saving then writes what is shown, as render
// draws that frame (a picture left from before, saved as frame 0, matched no frame at all).
TEST_F(ModelViewerTest, HomeWhilePausedShowsFrameOneAndSavesIt) {
  Tick(viewer, 20);
  viewer.TogglePause();
  ASSERT_NE(viewer.Restart(), nullptr);
  EXPECT_EQ(viewer.ShownFrame(), 1);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 1));
  EXPECT_EQ(viewer.Tick(), nullptr);
  std::filesystem::path saved;
  ASSERT_TRUE(viewer.SaveShown(dir.path(), saved).ok());
  EXPECT_EQ(saved.filename(), "Ring-1.png");
}

TEST_F(ModelViewerTest, PausedItStaysOnItsFrameAndStepsOneAtATime) {
  Tick(viewer, 3);
  viewer.TogglePause();
  EXPECT_EQ(viewer.Tick(), nullptr);
  EXPECT_EQ(viewer.ShownFrame(), 3);
  ASSERT_NE(viewer.Step(), nullptr);
  EXPECT_EQ(viewer.ShownFrame(), 4);
  // A save while paused shows the new model at the same frame.
  dir.Write("Ring.SB", Ring(9, 60));
  EXPECT_TRUE(viewer.ReadFile().drawn);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 4));
}

// Each save's diagnostics are capped as check caps them: a file with a slip on every line
// shows a hundred and counts the rest.
TEST_F(ModelViewerTest, ASaveShowsAtMostCheckDiagnosticsLimit) {
  std::string text = Ring(5, 100);
  for (int i = 0; i < 300; ++i) text += "Pont 7 1.5 -20 3\r\n";
  dir.Write("Ring.SB", text);
  const ModelViewer::Reload reload = viewer.ReadFile();
  std::size_t warnings = 0;
  for (std::size_t at = 0; (at = reload.diagnostics.find(": warning: ", at)) != std::string::npos;
       ++at)
    ++warnings;
  EXPECT_EQ(warnings, 100U);
  EXPECT_NE(reload.diagnostics.find("too many warnings; 200 more warnings not shown"),
            std::string::npos);
  EXPECT_EQ(reload.status, "300 warnings");
}

// Saves the demo cannot draw: each keeps the last good picture and says why.
struct BadSave {
  const char* name;
  std::string text;
  const char* status;
};

using ModelViewerBadSaveTest = RingInTheViewer<testing::TestWithParam<BadSave>>;

TEST_P(ModelViewerBadSaveTest, KeepsTheLastGoodPictureAndGoesOn) {
  Tick(viewer, 10);
  const wire::Page before = viewer.Shown();

  if (GetParam().text.empty()) {
    std::filesystem::remove(file);
  } else {
    dir.Write("Ring.SB", GetParam().text);
  }
  const ModelViewer::Reload reload = viewer.ReadFile();
  EXPECT_FALSE(reload.drawn);
  EXPECT_NE(reload.status.find(GetParam().status), std::string::npos) << reload.status;
  EXPECT_NE(reload.diagnostics.find(GetParam().status), std::string::npos) << reload.diagnostics;
  EXPECT_EQ(viewer.Shown(), before);
  EXPECT_EQ(viewer.ShownFrame(), 10);

  // The old model tumbles on, and a good save is shown again.
  Tick(viewer, 2);
  dir.Write("Ring.SB", Ring(6, 90));
  EXPECT_TRUE(viewer.ReadFile().drawn);
  Tick(viewer, 1);
  EXPECT_EQ(viewer.Shown(), RenderedFrame(file, 13));
}

std::string TooManyPoints() {
  std::string text;
  for (int i = 0; i <= 16380; ++i) text += "Point       1\r\n";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ModelViewerBadSaveTest,
    testing::Values(BadSave{"ListFull", TooManyPoints(), "run-time error 214"},
                    // Placed beyond the 32-bit screen positions as soon as it is drawn.
                    BadSave{"FarAway", "Point       1       3E9         0         0\r\n",
                            "run-time error 207"},
                    BadSave{"Removed", "", "run-time error 002"}),
    [](const testing::TestParamInfo<BadSave>& info) { return std::string(info.param.name); });

TEST(ModelViewerFileTest, AFrameThatFailsStopsTheTumbleUntilTheNextSave) {
  TempDir dir;
  // Far out on the Z axis: harmless at first, beyond the screen positions once turned.
  const std::filesystem::path file =
      dir.Write("Far.SB", "Point       1         0         0    1.5E10\r\n");
  ModelViewer viewer(file, std::nullopt);
  viewer.ReadFile();
  int frames = 0;
  while (viewer.Tick() != nullptr && frames < 1000) ++frames;
  ASSERT_LT(frames, 1000);
  const wire::Page last = viewer.Shown();
  EXPECT_NE(viewer.TakeFrameError().find("run-time error 207"), std::string::npos);
  EXPECT_EQ(viewer.Tick(), nullptr);
  EXPECT_EQ(viewer.Shown(), last);
  EXPECT_EQ(viewer.ShownFrame(), frames);
  dir.Write("Far.SB", Ring(5, 100));
  EXPECT_TRUE(viewer.ReadFile().drawn);
  EXPECT_NE(viewer.Tick(), nullptr);
}

TEST(ModelViewerFileTest, StandsInForTheSceneModelOfItsName) {
  TempDir scene;
  for (const char* name : {"ThreeD.SB", "Crystal.SB", "AirPlane.SB", "StarWars.SB"}) {
    std::filesystem::copy_file(std::filesystem::path(MODELS_DIR) / name, scene.path() / name);
  }
  TempDir work;
  const std::filesystem::path file = work.Write("crystal.sb", Ring(8, 120));
  ModelViewer viewer(file, scene.path());
  ASSERT_EQ(viewer.SetupError(), "");
  viewer.ReadFile();
  Tick(viewer, 5);

  // The same scene with the file in Crystal's place, as render draws it.
  std::filesystem::copy_file(file, scene.path() / "Crystal.SB",
                             std::filesystem::copy_options::overwrite_existing);
  const std::unique_ptr<FrameSource> source = FrameSource::ForScene(scene.path());
  for (int i = 0; i < 4; ++i) source->DrawNext();
  EXPECT_EQ(viewer.Shown(), source->DrawNext());

  EXPECT_NE(ModelViewer(work.Write("Other.SB", ""), scene.path()).SetupError(), "");
}

TEST_F(ModelViewerTest, SavesThePictureAsRenderWritesItWithoutReplacingAFile) {
  Tick(viewer, 17);
  std::filesystem::path first;
  std::filesystem::path second;
  ASSERT_TRUE(viewer.SaveShown(dir.path(), first).ok());
  ASSERT_TRUE(viewer.SaveShown(dir.path(), second).ok());
  EXPECT_EQ(first.filename(), "Ring-17.png");
  EXPECT_NE(second, first);

  wire::test::Command render;
  render.argv = {SBTOOL_EXE, "render", file.string(), "--frame", "17",
                 "--format", "png",    "-o",          "-"};
  const wire::test::CommandResult rendered = wire::test::Run(render);
  ASSERT_EQ(rendered.exit_code, 0) << rendered.err;
  for (const std::filesystem::path& saved : {first, second}) {
    std::ifstream in(saved, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), rendered.out) << saved;
  }
}

}  // namespace
}  // namespace sbtool
