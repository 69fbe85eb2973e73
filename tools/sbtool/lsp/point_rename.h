#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sbtool/lsp/lsp_document.h"

namespace sbtool {

// The protocol's WorkspaceEdit that gives the point at `position` (as PointAt finds it) the
// number `new_name`: its Point record's number and every Line end that joins it by that
// number, each written right-aligned in its field. Nothing, with `error` saying why, when no
// point is there, `new_name` is no number the field holds, or the model would load joined
// otherwise (another point with that number stands above a Line that would name it).
std::optional<LspDocument::Json> RenamePoint(const LspDocument& document, TextPosition position,
                                             std::string_view new_name, std::string& error);

}  // namespace sbtool
