#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sbtool/mesh/mesh.h"

namespace sbtool {

// A mesh format that import reads: its name for messages, the file name endings that claim it,
// and whether a file's first bytes are what that format starts with.
struct MeshFormat {
  std::string_view name;
  std::span<const std::string_view> extensions;  // lower case, with the dot
  bool (*starts_right)(std::string_view head, std::size_t file_size);
  std::string_view expected_start;  // for the message when the start is wrong
  // How the import library hands over the file's vertices: as stored, in the file's order,
  // each once and those no face uses too (kStored); or again for every corner that uses
  // them (kPerCorner), so that only their positions tell them apart.
  enum class Vertices { kStored, kPerCorner };
  Vertices vertices = Vertices::kStored;
  // For a format of kPerCorner, a reader of the vertices as stored, where there is one.
  std::optional<Mesh> (*read_as_stored)(std::string_view text, std::string& error) = nullptr;
};

// The formats import reads, as its help names them.
std::span<const MeshFormat> MeshFormats();

// "OBJ, STL, PLY, OFF and glTF (.obj, .stl, .ply, .off, .gltf, .glb)".
std::string MeshFormatList();

// How many bytes of a file's start MeshFormatOf looks at.
inline constexpr std::size_t kMeshHeadBytes = 64 * 1024;

// Whether `head` starts with a UTF-16 byte order mark: text that no reader of 8-bit text reads.
bool StartsAsUtf16(std::string_view head);

// The format of the file at `path`, told by its name's ending and confirmed by its first bytes
// (`head`, up to kMeshHeadBytes of them, of `file_size` in all); nothing, with `error` set to
// the reason, for any other file.
const MeshFormat* MeshFormatOf(const std::string& path, std::string_view head,
                               std::size_t file_size, std::string& error);

}  // namespace sbtool
