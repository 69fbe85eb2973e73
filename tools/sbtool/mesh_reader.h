#pragma once

#include <optional>
#include <string>

#include "sbtool/mesh.h"

namespace sbtool {

// Reads a mesh file in any format the import library knows (OBJ, STL, PLY, OFF, glTF and
// many more), with every part placed where the file's scene puts it. Vertices at the same
// position become one, whatever else (normals, texture coordinates) sets them apart, so that
// faces that meet share their edges. Nothing, with `error` set, when the file cannot be read
// or holds no face or line.
std::optional<Mesh> ReadMesh(const std::string& path, std::string& error);

}  // namespace sbtool
