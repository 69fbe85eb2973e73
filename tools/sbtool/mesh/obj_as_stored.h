#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sbtool/mesh/mesh.h"

namespace sbtool {

// The vertices and elements of the OBJ text `text` as the file stores them: every `v` a
// position, in order, those that no element uses too; every segment of an `l` a face of two
// corners (a line from a vertex to itself, and a line given twice, included); every `f` a
// face. The import library hands OBJ over with a vertex for each corner, which loses the
// file's order and its unused and coincident vertices, so that `import --as-is` reads OBJ so.
// Nothing, with `error` set, for a number that is not one or an index out of range.
std::optional<Mesh> ReadObjAsStored(std::string_view text, std::string& error);

}  // namespace sbtool
