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
  // Every file the reader opened (the mesh, its buffers, its materials), which an output must
  // not replace.
  std::vector<std::string> files_read;
};

// "cannot read PATH: WHY", the error of a mesh that is not read.
std::string CannotRead(const std::string& path, std::string_view why);

// Reads the mesh file at `path`, known to be in `format`, in this process, with only that
// format's reader of the import library and only files at or below the mesh's folder (see
// FolderIoSystem), every part placed where the file's scene puts it. Vertices at the same
// position become one, whatever else (normals, texture coordinates) sets them apart, so that
// faces that meet share their edges. No mesh when the file cannot be read or holds no face or
// line. ReadMeshApart is the way for files from anywhere.
//
// With `as_stored`, the vertices are the file's own instead: each once, in the file's order,
// those that no face uses and those at one position kept apart, and every line as given (a
// line from a point to itself, and a line given twice, included), for `import --as-is`. Where
// the library hands a format over with a vertex for each corner, the format's own reader of
// its vertices is used, or else the positions are joined as above. A mesh of points alone is
// then a mesh too.
MeshRead ReadMesh(const std::string& path, const MeshFormat& format, bool as_stored = false);

}  // namespace sbtool
