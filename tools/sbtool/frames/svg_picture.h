#pragma once

#include <span>
#include <string>

#include "model/wire_model.h"
#include "platform/files/atomic_output.h"
#include "platform/files/write_status.h"
#include "platform/image/indexed_image.h"

namespace sbtool {

// A frame as vector lines: the dark grey page, then each model's points and lines in drawing
// order, each line from pixel centre to pixel centre of its projected ends, as the page has
// them. The view is the 640 x 350 page, stretched to the enlarged size (so --aspect gives 4:3).
// `models` must have been drawn, so their points hold this frame's screen positions.
std::string SvgOfFrame(std::span<const wire::WireModel> models, const wire::Enlargement& how);

// Writes `svg` to `out` and commits it.
wire::WriteStatus WriteSvg(wire::AtomicOutput& out, const std::string& svg);

}  // namespace sbtool
