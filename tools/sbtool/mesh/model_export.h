#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/wire_model.h"

namespace sbtool {

// A way to write a model for 3D programs, chosen by the output's extension.
struct ExportFormat {
  std::string_view extension;  // ".obj", in lower case
  std::string_view what;       // for the help
  std::string (*write)(const wire::WireModel& model, std::string_view name);
};

// OBJ (points, then `l` elements), glTF (one LINES primitive, the data inside the file), PLY
// (ASCII, vertices and edges): each holds the model's points in their order and its lines,
// nothing else, coordinates as loaded (no axis turned, no scale).
std::span<const ExportFormat> ExportFormats();
// The format for `path`'s extension, in any case; nothing for another.
const ExportFormat* ExportFormatOf(std::string_view path);

}  // namespace sbtool
