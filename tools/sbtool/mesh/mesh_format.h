#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sbtool {

// A mesh format that import reads: its name for messages, the file name endings that claim it,
// and whether a file's first bytes are what that format starts with.
struct MeshFormat {
  std::string_view name;
  std::span<const std::string_view> extensions;  // lower case, with the dot
  bool (*starts_right)(std::string_view head, std::size_t file_size);
  std::string_view expected_start;  // for the message when the start is wrong
};

// The formats import reads, as its help names them.
std::span<const MeshFormat> MeshFormats();

// "OBJ, STL, PLY, OFF and glTF (.obj, .stl, .ply, .off, .gltf, .glb)".
std::string MeshFormatList();

// How many bytes of a file's start MeshFormatOf looks at.
inline constexpr std::size_t kMeshHeadBytes = 64 * 1024;

// The format of the file at `path`, told by its name's ending and confirmed by its first bytes
// (`head`, up to kMeshHeadBytes of them, of `file_size` in all); nothing, with `error` set to
// the reason, for any other file.
const MeshFormat* MeshFormatOf(const std::string& path, std::string_view head,
                               std::size_t file_size, std::string& error);

}  // namespace sbtool
