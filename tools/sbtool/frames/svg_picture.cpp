/*
 * Turns models that are already projected into SVG text, then hands that text to an output file.
 * SvgOfFrame lays down the page background and appends each model in the order given, so later
 * models cover earlier ones; WriteSvg is a separate step that writes and commits the result.
 */
#include "sbtool/frames/svg_picture.h"

#include <cstdio>
#include <string>

#include "demo/scene.h"
#include "platform/machine/page.h"
#include "platform/machine/palette.h"

namespace sbtool {

namespace {

std::string Color(wire::ColorIndex index) {
  // The mask keeps the index inside the 16 palette entries: 18 reads entry 2.
  const wire::Rgb rgb = wire::kStandardPalette[index & 15];
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.r, rgb.g, rgb.b);
  return text;
}

// A pixel's centre, where a one-pixel line through it runs.
std::string Centre(std::int32_t pixel) {
  return std::to_string(pixel) + ".5";
}

void AppendModel(const wire::WireModel& model, std::string& svg) {
  if (model.ShowPoints) {
    svg += "<g fill=\"" + Color(model.PointColor) + "\">\n";
    // A point is a filled unit square with its corner at the pixel, so it needs no half-pixel
    // shift as a line does.
    for (const wire::ModelPoint& p : model.Points) {
      svg += "<rect x=\"" + std::to_string(p.ScreenX) + "\" y=\"" + std::to_string(p.ScreenY) +
             "\" width=\"1\" height=\"1\"/>\n";
    }
    svg += "</g>\n";
  }
  if (!model.ShowLines) return;
  svg += "<g stroke=\"" + Color(model.LineColor) + "\">\n";
  for (const wire::ModelLine& line : model.Lines) {
    svg += "<line x1=\"" + Centre(line.From->ScreenX) + "\" y1=\"" + Centre(line.From->ScreenY) +
           "\" x2=\"" + Centre(line.To->ScreenX) + "\" y2=\"" + Centre(line.To->ScreenY) + "\"/>\n";
  }
  svg += "</g>\n";
}

}  // namespace

std::string SvgOfFrame(std::span<const wire::WireModel> models, const wire::Enlargement& how) {
  const std::string w = std::to_string(wire::kScreenWidthPx);
  const std::string h = std::to_string(wire::kScreenHeightPx);
  // Square caps add half a pixel at each end: a horizontal line from 10.5 to 20.5 paints 10 to 21,
  // and a line of one point still fills its pixel.
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(wire::EnlargedWidth(wire::kScreenWidthPx, how)) + "\" height=\"" +
      std::to_string(wire::EnlargedHeight(wire::kScreenWidthPx, wire::kScreenHeightPx, how)) +
      "\" viewBox=\"0 0 " + w + " " + h + "\" preserveAspectRatio=\"none\">\n<rect width=\"" + w +
      "\" height=\"" + h + "\" fill=\"" + Color(wire::kBackgroundColor) +
      "\"/>\n<g fill=\"none\" stroke-linecap=\"square\">\n";
  for (const wire::WireModel& model : models) AppendModel(model, svg);
  svg += "</g>\n</svg>\n";
  return svg;
}

wire::WriteStatus WriteSvg(wire::AtomicOutput& out, const std::string& svg) {
  if (out.ok()) out.Write(svg);
  return out.Commit();
}

}  // namespace sbtool
