#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "demo/frame_step.h"
#include "demo/scene.h"
#include "model/model_loader.h"
#include "page_pixels.h"
#include "platform/machine/graphics.h"
#include "platform/machine/palette.h"
#include "test_support.h"

namespace wire {
namespace {

namespace fs = std::filesystem;
using test::RunProcess;
using test::TempDir;

// An image read back from a file, as RGB triples, row by row.
struct RgbImage {
  int width_px = 0;
  int height_px = 0;
  bool palette_based = false;
  std::vector<std::uint8_t> rgb;
};

RgbImage ReadPng(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  RgbImage image;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << png.message;
    return image;
  }
  image.palette_based = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  png.format = PNG_FORMAT_RGB;
  image.width_px = static_cast<int>(png.width);
  image.height_px = static_cast<int>(png.height);
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << path << ": " << png.message;
  }
  png_image_free(&png);
  return image;
}

// What an animated GIF holds: its global palette and each frame's colour indexes and delay.
struct GifContents {
  int width_px = 0;
  int height_px = 0;
  std::vector<Rgb> palette;
  std::vector<std::vector<std::uint8_t>> frames;
  std::vector<int> delays_cs;
  bool loops_forever = false;
};

// The looping application block (its name, then the sub-block 1 and a count of 0) before the
// first frame.
bool LoopsForever(const SavedImage& first) {
  const ExtensionBlock* blocks = first.ExtensionBlocks;
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
        std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0) {
      const ExtensionBlock& count = blocks[i + 1];
      return count.ByteCount == 3 && count.Bytes[0] == 1 && count.Bytes[1] == 0 &&
             count.Bytes[2] == 0;
    }
  }
  return false;
}

GifContents ReadGif(const fs::path& path) {
  GifContents contents;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return contents;
  }
  if (DGifSlurp(gif) != GIF_OK) ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
  contents.width_px = gif->SWidth;
  contents.height_px = gif->SHeight;
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      contents.palette.push_back({c.Red, c.Green, c.Blue});
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    const std::size_t size = static_cast<std::size_t>(frame.ImageDesc.Width) *
                             static_cast<std::size_t>(frame.ImageDesc.Height);
    contents.frames.emplace_back(frame.RasterBits, frame.RasterBits + size);
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    contents.delays_cs.push_back(control.DelayTime);
  }
  if (gif->ImageCount > 0) contents.loops_forever = LoopsForever(gif->SavedImages[0]);
  DGifCloseFile(gif, &error);
  return contents;
}

// The page as the standard palette shows it.
std::vector<std::uint8_t> RgbOfPage(const Page& page) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(page.size() * 3);
  for (const std::uint8_t index : page) {
    const Rgb& c = kStandardPalette[index];
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return rgb;
}

// The pages of frames 1 to `count` of the bundled scene, drawn here without sbtool.
std::vector<Page> SceneFrames(int count) {
  auto graphics = std::make_unique<Graphics>();
  StartGraphics(*graphics);
  Scene scene(MODELS_DIR);
  FrameStep step(*graphics, scene.Models());
  std::vector<Page> pages;
  for (int frame = 1; frame <= count; ++frame) pages.push_back(step.DrawNextFrame());
  return pages;
}

// Frame `frame` of one model alone in the big box with the model defaults.
Page SingleModelFrame(const fs::path& file, int frame) {
  auto graphics = std::make_unique<Graphics>();
  StartGraphics(*graphics);
  WireModel model(120, 25, 400, 300);
  EXPECT_TRUE(LoadModelFile(model, file));
  FrameStep step(*graphics, std::span<WireModel>(&model, 1));
  for (int i = 1; i < frame; ++i) step.DrawNextFrame();
  return step.DrawNextFrame();
}

test::CommandResult Render(std::vector<std::string> args, const fs::path& dir,
                           const fs::path& stdin_path = "/dev/null") {
  args.insert(args.begin(), "render");
  return test::Sbtool(std::move(args), dir, stdin_path);
}

void ExpectSamePicture(const RgbImage& image, const Page& page, const std::string& what) {
  ASSERT_EQ(image.width_px, kScreenWidthPx) << what;
  ASSERT_EQ(image.height_px, kScreenHeightPx) << what;
  EXPECT_TRUE(image.palette_based) << what;
  EXPECT_TRUE(image.rgb == RgbOfPage(page)) << what << ": pixels differ from the drawing page";
}

TEST(RenderTest, PngIsTheDrawingPagePixelForPixel) {
  const TempDir out;
  const fs::path three_d = fs::path(MODELS_DIR) / "ThreeD.SB";
  struct Case {
    std::string what;
    std::vector<std::string> args;
    Page expected;
  };
  const std::vector<Page> scene = SceneFrames(3);
  const std::vector<Case> cases = {
      {"scene, default frame", {"--dir", MODELS_DIR}, scene[0]},
      {"scene, frame 3", {"--dir", MODELS_DIR, "--frame", "3"}, scene[2]},
      {"one model alone, frame 2",
       {three_d.string(), "--frame", "2"},
       SingleModelFrame(three_d, 2)},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    const fs::path png = out.path() / "frame.png";
    args.insert(args.end(), {"-o", png.string()});
    const test::CommandResult run = Render(args, out.path());
    ASSERT_EQ(run.exit_code, 0) << c.what << ": " << run.out;
    ExpectSamePicture(ReadPng(png), c.expected, c.what);
  }
}

TEST(RenderTest, SceneIsReadFromTheCurrentDirectoryByDefault) {
  const TempDir out;
  const fs::path png = out.path() / "frame.png";
  ASSERT_EQ(Render({"-o", png.string()}, MODELS_DIR).exit_code, 0);
  ExpectSamePicture(ReadPng(png), SceneFrames(1)[0], "scene from the current directory");
}

// Frame `frame` of the bundled scene as it should look, worked out here apart from the demo's
// placement and drawing: each model's angles after `frame` turns, its points placed by the
// rotation's closed form (about x, then y, then z, in long double) rounded half away from
// zero, and every line's ideal pixels, model after model on the dark grey page. The bundled
// models keep every point on the screen, so no line is clipped; a point off it fails here, as
// the expectation does not cover clipping.
Page ExpectedSceneFrame(int frame) {
  Page page;
  page.fill(kBackgroundColor);
  Scene scene(MODELS_DIR);
  for (const WireModel& model : scene.Models()) {
    EXPECT_FALSE(model.ShowPoints);
    long double phase = 0;
    long double angle_x = 0;
    long double angle_y = 0;
    long double angle_z = 0;
    for (int turn = 0; turn < frame; ++turn) {
      phase += 0.01L;
      const long double d1 = std::sin(phase) * model.Step;
      const long double d2 = std::cos(phase) * model.Step;
      angle_x += d1;
      angle_y += d2;
      angle_z += (d1 + d2) / 2;
    }
    const long double cx = std::cos(angle_x), sx = std::sin(angle_x);
    const long double cy = std::cos(angle_y), sy = std::sin(angle_y);
    const long double cz = std::cos(angle_z), sz = std::sin(angle_z);
    const long double centre_x = model.Left + model.Width / 2.0L;
    const long double centre_y = model.Top + model.Height / 2.0L;
    auto place = [&](const ModelPoint& p) {
      const long double x = p.X, y = p.Y, z = p.Z;
      const long double turned_x = cz * (cy * x + sy * (cx * z - sx * y)) + sz * (cx * y + sx * z);
      const long double turned_y = cz * (cx * y + sx * z) - sz * (cy * x + sy * (cx * z - sx * y));
      const int screen_x = static_cast<int>(std::lround(centre_x + model.Scale * turned_x));
      const int screen_y = static_cast<int>(std::lround(centre_y + model.Scale * turned_y));
      EXPECT_TRUE(OnScreen(screen_x, screen_y))
          << "point " << p.Number << " leaves the screen in frame " << frame;
      return std::pair(std::clamp(screen_x, 0, kScreenWidthPx - 1),
                       std::clamp(screen_y, 0, kScreenHeightPx - 1));
    };
    for (const ModelLine& line : model.Lines) {
      const auto [x1, y1] = place(*line.From);
      const auto [x2, y2] = place(*line.To);
      test::ForEachIdealPixel(x1, y1, x2, y2, [&](int x, int y) {
        page[static_cast<std::size_t>(y) * kScreenWidthPx + static_cast<std::size_t>(x)] =
            model.LineColor;
      });
    }
  }
  return page;
}

// The judge of the scene's pictures: what sbtool renders against the expectation above, at
// the first frame, ten seconds in and further on.
TEST(RenderTest, SceneFramesAreWhatThePlacementAndTheLineRuleGive) {
  const TempDir out;
  for (const int frame : {1, 2, 701, 5000}) {
    const fs::path png = out.path() / "frame.png";
    const test::CommandResult run =
        Render({"--frame", std::to_string(frame), "-o", png.string()}, MODELS_DIR);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ExpectSamePicture(ReadPng(png), ExpectedSceneFrame(frame), "frame " + std::to_string(frame));
  }
}

// A tripwire, not the judge: any change at all to the first frame trips it, a change to a
// bundled model too. When the test above passes, the change is meant, and the image is made
// again from the repository's root with a release build (frame 1 is the default):
//   build/release/tools/sbtool/sbtool render --dir models -o tests/fixtures/golden/scene_frame1.png
TEST(RenderTest, FirstFrameOfTheBundledSceneMatchesTheGolden) {
  const TempDir out;
  const fs::path png = out.path() / "frame1.png";
  ASSERT_EQ(Render({"-o", png.string()}, MODELS_DIR).exit_code, 0);
  const RgbImage golden = ReadPng(fs::path(FIXTURES_DIR) / "golden" / "scene_frame1.png");
  const RgbImage rendered = ReadPng(png);
  ASSERT_EQ(rendered.width_px, golden.width_px);
  ASSERT_EQ(rendered.height_px, golden.height_px);
  std::size_t differing_px = 0;
  for (std::size_t i = 0; i + 2 < golden.rgb.size(); i += 3) {
    differing_px += !std::equal(&golden.rgb[i], &golden.rgb[i] + 3, &rendered.rgb[i]);
  }
  EXPECT_EQ(differing_px, 0u) << "pixels of frame 1 that differ from the golden image";
}

TEST(RenderTest, GifHoldsFramesOneToNInTheStandardPalette) {
  const TempDir out;
  const fs::path gif = out.path() / "demo.gif";
  const int frames = 5;
  ASSERT_EQ(Render({"--dir", MODELS_DIR, "--frames", std::to_string(frames), "-o", gif.string()},
                   out.path())
                .exit_code,
            0);
  const GifContents contents = ReadGif(gif);
  ASSERT_EQ(contents.palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(contents.palette[i].r, kStandardPalette[i].r) << "colour " << i;
    EXPECT_EQ(contents.palette[i].g, kStandardPalette[i].g) << "colour " << i;
    EXPECT_EQ(contents.palette[i].b, kStandardPalette[i].b) << "colour " << i;
  }
  EXPECT_EQ(contents.width_px, kScreenWidthPx);
  EXPECT_EQ(contents.height_px, kScreenHeightPx);
  EXPECT_TRUE(contents.loops_forever);
  ASSERT_EQ(contents.frames.size(), static_cast<std::size_t>(frames));
  const std::vector<Page> expected = SceneFrames(frames);
  for (int i = 0; i < frames; ++i) {
    EXPECT_TRUE(std::equal(expected[i].begin(), expected[i].end(), contents.frames[i].begin(),
                           contents.frames[i].end()))
        << "frame " << i + 1;
    EXPECT_EQ(contents.delays_cs[i], 2) << "frame " << i + 1 << ": browser timing";
  }
}

TEST(RenderTest, ExactGifTimingKeepsTheDemoPace) {
  const TempDir out;
  const fs::path gif = out.path() / "exact.gif";
  ASSERT_EQ(Render({"--dir", MODELS_DIR, "--frames", "70", "--timing", "exact", "-o", gif.string()},
                   out.path())
                .exit_code,
            0);
  const GifContents contents = ReadGif(gif);
  int total_cs = 0;
  for (const int delay : contents.delays_cs) {
    EXPECT_TRUE(delay == 1 || delay == 2) << delay;
    total_cs += delay;
  }
  EXPECT_EQ(total_cs, 100) << "70 frames of the demo last one second";
}

TEST(RenderTest, ScaleAndAspectSetTheImageSize) {
  const TempDir out;
  struct Case {
    std::vector<std::string> args;
    int width_px;
    int height_px;
  };
  const std::vector<Case> cases = {
      {{}, 640, 350},
      {{"--scale", "2"}, 1280, 700},
      {{"--aspect"}, 640, 480},
      {{"--aspect", "--scale", "3"}, 1920, 1440},
  };
  for (const std::string extension : {".png", ".gif"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = c.args;
      const fs::path file = out.path() / ("image" + extension);
      args.insert(args.end(), {"--dir", MODELS_DIR, "-o", file.string()});
      if (extension == ".gif") args.insert(args.end(), {"--frames", "2"});
      ASSERT_EQ(Render(args, out.path()).exit_code, 0) << file;
      int width = 0;
      int height = 0;
      if (extension == ".png") {
        const RgbImage image = ReadPng(file);
        width = image.width_px;
        height = image.height_px;
      } else {
        const GifContents gif = ReadGif(file);
        width = gif.width_px;
        height = gif.height_px;
        EXPECT_EQ(gif.frames.size(), 2u);
      }
      EXPECT_EQ(width, c.width_px) << file << " " << testing::PrintToString(c.args);
      EXPECT_EQ(height, c.height_px) << file << " " << testing::PrintToString(c.args);
    }
  }
}

TEST(RenderTest, BadArgumentsAreRefusedAndWriteNothing) {
  const TempDir out;
  const std::string png = (out.path() / "out.png").string();
  const std::string gif = (out.path() / "out.gif").string();
  const std::vector<std::vector<std::string>> cases = {
      {},                                         // no output
      {"-o", (out.path() / "out.bmp").string()},  // unknown format
      {"-o", png, "--frame", "0"},
      {"-o", png, "--frame", "x"},
      {"-o", png, "--scale", "0"},
      {"-o", png, "--scale", "9"},
      {"-o", png, "--frames", "3"},  // a PNG has one frame
      {"-o", gif, "--frame", "3"},   // a GIF starts at frame 1
      {"-o", gif, "--frames", "0"},
      {"-o", gif, "--timing", "fast"},
      {"-o", png, "NoSuch.SB"},
      {"-o", png, "/dev/null"},  // not a regular file
      {"-o", png, "--dir", "no-such-dir"},
      {"-o", png, "--dir", ".", "ThreeD.SB"},
      {"-o", png, "--bogus"},
  };
  for (const std::vector<std::string>& args : cases) {
    const test::CommandResult run = Render(args, MODELS_DIR);
    EXPECT_NE(run.exit_code, 0) << testing::PrintToString(args);
    EXPECT_FALSE(fs::exists(png) || fs::exists(gif)) << testing::PrintToString(args);
  }
}

TEST(RenderTest, UnwritableOutputEndsWithExitCodeTwo) {
  const TempDir out;
  fs::create_directory(out.path() / "taken.png");
  fs::create_directory(out.path() / "taken.gif");
  std::vector<std::string> outputs = {
      (out.path() / "no-such-dir" / "frame.png").string(),
      (out.path() / "no-such-dir" / "demo.gif").string(),
      (out.path() / "taken.png").string(),
      (out.path() / "taken.gif").string(),
  };
  // A device that is always full: opening works, writing fails half-way.
  if (fs::exists("/dev/full")) {
    for (const std::string name : {"full.png", "full.gif"}) {
      fs::create_symlink("/dev/full", out.path() / name);
      outputs.push_back((out.path() / name).string());
    }
  }
  for (const std::string& output : outputs) {
    EXPECT_EQ(Render({"--dir", MODELS_DIR, "-o", output}, out.path()).exit_code, 2) << output;
  }
}

TEST(RenderTest, StandardInputAndStandardOutputStandForFiles) {
  const TempDir dir;
  const fs::path model = fs::path(MODELS_DIR) / "Crystal.SB";
  for (const std::string format : {"png", "gif"}) {
    const std::string file = "crystal." + format;
    const std::vector<std::string> frames =
        format == "gif" ? std::vector<std::string>{"--frames", "2"} : std::vector<std::string>{};
    std::vector<std::string> to_file = {model.string(), "-o", file};
    to_file.insert(to_file.end(), frames.begin(), frames.end());
    ASSERT_EQ(Render(to_file, dir.path()).exit_code, 0);
    std::vector<std::string> args = {"-", "--format", format, "-o", "-"};
    args.insert(args.end(), frames.begin(), frames.end());
    const test::CommandResult piped = Render(args, dir.path(), model);
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    std::ifstream written(dir.path() / file, std::ios::binary);
    EXPECT_TRUE(piped.out == std::string(std::istreambuf_iterator<char>(written), {})) << format;
  }
  // Without --format, standard output has no name to take the format from.
  EXPECT_EQ(Render({model.string(), "-o", "-"}, dir.path()).exit_code, 2);
}

TEST(RenderTest, ModelThatCannotBeDrawnEndsAsTheDemoWould) {
  const TempDir dir;
  // A coordinate of 3E9 lands beyond the 32-bit screen range at the first Draw.
  dir.Write("Far.SB",
            "Point       1         0         0         0\r\n"
            "Point       2       3E9         0         0\r\n"
            "Line         1        2\r\n");
  for (const std::string output : {"far.png", "far.gif"}) {
    const test::CommandResult run = Render({"Far.SB", "-o", output}, dir.path());
    EXPECT_EQ(run.exit_code, 207) << output;
    EXPECT_EQ(run.err.rfind("Runtime error 207 at ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir.path() / output));
  }
  // Written to standard output, the image is drawn whole before a byte of it goes out.
  for (const std::string format : {"png", "gif"}) {
    const test::CommandResult run = Render({"Far.SB", "--format", format, "-o", "-"}, dir.path());
    EXPECT_EQ(run.exit_code, 207) << format;
    EXPECT_EQ(run.out, "") << format;
    EXPECT_EQ(run.err.rfind("Runtime error 207 at ", 0), 0u) << run.err;
  }
}

TEST(RenderTest, ModelThatFailsInALaterFrameLeavesAnExistingGifAlone) {
  const TempDir dir;
  // Frame 1 still fits the 32-bit screen range; the growing y angle takes point 1 past it.
  dir.Write("Late.SB",
            "Point       1       2E9         0       2E9\r\n"
            "Point       2         0         0         0\r\n"
            "Line         1        2\r\n");
  const std::string kept = "an earlier animation";
  dir.Write("late.gif", kept);
  const test::CommandResult first = Render({"Late.SB", "-o", "first.png"}, dir.path());
  ASSERT_EQ(first.exit_code, 0) << "frame 1 must be drawable for this test to mean anything";
  const test::CommandResult run =
      Render({"Late.SB", "--frames", "5", "-o", "late.gif"}, dir.path());
  EXPECT_EQ(run.exit_code, 207);
  EXPECT_EQ(run.err.rfind("Runtime error 207 at ", 0), 0u) << run.err;
  std::ifstream file(dir.path() / "late.gif", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), kept);
  // Written to standard output, the frames drawn before the failure never go out either, not
  // even when they are more than any buffer holds: here 17 frames at 8 x 8 pixels a pixel.
  dir.Write("Later.SB",
            "Point       1         0         0       3E9\r\n"
            "Point       2         0         0         0\r\n"
            "Line         1        2\r\n");
  ASSERT_EQ(Render({"Later.SB", "--frame", "17", "-o", "17.png"}, dir.path()).exit_code, 0);
  const test::CommandResult piped = Render(
      {"Later.SB", "--frames", "20", "--scale", "8", "--format", "gif", "-o", "-"}, dir.path());
  EXPECT_EQ(piped.exit_code, 207);
  EXPECT_EQ(piped.err.rfind("Runtime error 207 at ", 0), 0u) << piped.err;
  EXPECT_EQ(piped.out, "");
}

}  // namespace
}  // namespace wire
