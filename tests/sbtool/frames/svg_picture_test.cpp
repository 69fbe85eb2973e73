/*
 * Checks the SVG picture of a frame against the page the renderer drew. LinesOf takes the SVG text
 * apart into lines with their stroke, and the frame test looks up the pixels at their ends in the
 * page of the same frame. Smaller tests cover the picture's size, a model that shows points
 * without lines, and the render command. Colours are compared as text, so Hex must spell them as
 * the SVG does.
 */
#include "sbtool/frames/svg_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "demo/scene.h"
#include "platform/machine/graphics.h"
#include "platform/machine/palette.h"
#include "sbtool/frames/frame_source.h"
#include "test_support.h"

namespace sbtool {
namespace {

struct SvgLine {
  std::string stroke;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The lines of an SVG frame (one element to a text line) with the stroke of their group, in
// document order. Coordinates must be pixel centres; a line that is not fails the test.
std::vector<SvgLine> LinesOf(const std::string& svg) {
  std::vector<SvgLine> lines;
  std::string stroke;
  std::istringstream in(svg);
  for (std::string element; std::getline(in, element);) {
    if (element.starts_with("<g stroke=\"")) {
      // Seven characters are the # and six hexadecimal digits.
      stroke = element.substr(std::strlen("<g stroke=\""), 7);
      continue;
    }
    if (!element.starts_with("<line ")) continue;
    SvgLine line{.stroke = stroke};
    int end = 0;
    // %n is not counted in the result and is reached only when all the text before it matched.
    // With y2="7.25" four numbers are still read, but end stays 0 and the size test catches it.
    const int read =
        std::sscanf(element.c_str(), "<line x1=\"%d.5\" y1=\"%d.5\" x2=\"%d.5\" y2=\"%d.5\"/>%n",
                    &line.x1, &line.y1, &line.x2, &line.y2, &end);
    if (read != 4 || end != static_cast<int>(element.size())) {
      ADD_FAILURE() << "not from pixel centre to pixel centre: " << element;
      continue;
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Hex(wire::ColorIndex index) {
  const wire::Rgb rgb = wire::kStandardPalette[index];
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
  return text;
}

bool OnPage(int x, int y) {
  return x >= 0 && y >= 0 && x < wire::kScreenWidthPx && y < wire::kScreenHeightPx;
}

// The page drawn by the renderer is the reference: each line's ends are pixels it set. The
// ends of the last model's lines are in its colour, since nothing is drawn over them; every
// other end is at least not the background.
TEST(SvgPictureTest, LineEndsAreThePixelsTheRendererDrewInThatFrame) {
  std::unique_ptr<FrameSource> source = FrameSource::ForScene(MODELS_DIR);
  // Draws 39 frames, so the page kept below is the 40th. Models() is asked after that draw and
  // before another, so that page and models are of the same frame.
  for (int frame = 1; frame < 40; ++frame) source->DrawNext();
  const wire::Page page = source->DrawNext();
  const std::vector<SvgLine> lines = LinesOf(SvgOfFrame(source->Models(), {}));
  ASSERT_GT(lines.size(), 300u);
  const std::string last = Hex(wire::kSceneModels.back().line_color);
  int ends_on_page = 0;
  for (const SvgLine& line : lines) {
    for (const auto& [x, y] : {std::pair{line.x1, line.y1}, std::pair{line.x2, line.y2}}) {
      // Ends may lie off the page, where the index below would reach outside it or into another
      // row.
      if (!OnPage(x, y)) continue;
      ++ends_on_page;
      const wire::ColorIndex pixel = page[y * wire::kScreenWidthPx + x];
      EXPECT_NE(pixel, wire::kBackgroundColor) << x << "," << y;
      if (line.stroke == last) {
        EXPECT_EQ(Hex(pixel), last) << x << "," << y;
      }
    }
  }
  // A floor on the count, since ends that all fell off the page would otherwise pass unchecked.
  EXPECT_GT(ends_on_page, 600);
}

TEST(SvgPictureTest, ThePageViewStretchesToTheEnlargedSize) {
  const std::string plain = SvgOfFrame({}, {});
  EXPECT_NE(plain.find(R"(width="640" height="350" viewBox="0 0 640 350")"), std::string::npos);
  EXPECT_NE(plain.find(R"(<rect width="640" height="350" fill="#555555"/>)"), std::string::npos);
  // Scale 2 makes 640 by 350 into 1280 by 700, and the aspect then raises the height to three
  // quarters of the width, 960. The view box stays, so coordinates inside the picture do not
  // change.
  const std::string tall = SvgOfFrame({}, {.scale = 2, .aspect = true});
  EXPECT_NE(tall.find(R"(width="1280" height="960" viewBox="0 0 640 350")"), std::string::npos);
}

TEST(SvgPictureTest, ShownPointsComeBeforeTheLinesAndHiddenLinesAreLeftOut) {
  wire::WireModel model;
  wire::ModelPoint& point = model.Points.Append(1, 0, 0, 0);
  // Set by hand, as nothing is drawn here. The negative row shows that a point off the page is
  // written all the same, as a square of one pixel.
  point.ScreenX = 3;
  point.ScreenY = -4;
  model.ShowPoints = true;
  model.PointColor = 14;
  model.ShowLines = false;
  const std::string svg = SvgOfFrame({&model, 1}, {});
  EXPECT_NE(svg.find("<g fill=\"#FFFF55\">\n<rect x=\"3\" y=\"-4\" width=\"1\" height=\"1\"/>"),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("<line"), std::string::npos);
}

TEST(SvgPictureTest, RenderWritesTheSvgAndKeepsGifOptionsForGifs) {
  wire::test::TempDir out;
  const auto svg = out.path() / "frame.svg";
  EXPECT_EQ(wire::test::RunProcess(
                {SBTOOL_EXE, "render", "--dir", MODELS_DIR, "--frame", "40", "-o", svg.string()})
                .exit_code,
            0);
  EXPECT_GT(std::filesystem::file_size(svg), 10'000u);
  // Asking for several frames in an SVG must fail, and the refused run must leave no file.
  EXPECT_NE(wire::test::RunProcess({SBTOOL_EXE, "render", "--dir", MODELS_DIR, "--frames", "4",
                                    "-o", (out.path() / "other.svg").string()})
                .exit_code,
            0);
  EXPECT_FALSE(std::filesystem::exists(out.path() / "other.svg"));
}

}  // namespace
}  // namespace sbtool
