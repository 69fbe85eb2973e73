#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sbtool/mesh/mesh.h"
#include "sbtool/mesh/mesh_format.h"

namespace sbtool {

// A mesh as read, or why not, with what the import library said on the way.
struct MeshRead {
  std::optional<Mesh> mesh;
  std::string error;                  // when there is no mesh: "cannot read PATH: ..."
  std::vector<std::string> messages;  // "warning: ...", "error: ..."
};

// "cannot read PATH: WHY", the error of a mesh that is not read.
std::string CannotRead(const std::string& path, std::string_view why);

// Reads the mesh file at `path`, known to be in `format`, in this process, with only that
// format's reader of the import library and only files at or below the mesh's folder (see
// FolderIoSystem), every part placed where the file's scene puts it. Vertices at the same
// position become one, whatever else (normals, texture coordinates) sets them apart, so that
// faces that meet share their edges. No mesh when the file cannot be read or holds no face or
// line. ReadMeshApart is the way for files from anywhere.
MeshRead ReadMesh(const std::string& path, const MeshFormat& format);

}  // namespace sbtool
