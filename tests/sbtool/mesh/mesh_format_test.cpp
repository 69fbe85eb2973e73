/*
 * Runs a table of file names, first bytes and sizes through MeshFormatOf and checks which format,
 * if any, comes back. A refused case must give a null format and a message, an accepted one a
 * format of the expected name.
 */
#include "sbtool/mesh/mesh_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace sbtool {
namespace {

// A binary STL's start: an 80-byte header (here one that starts with "solid", as some do) and
// the triangle count.
std::string BinaryStlHead(std::uint32_t triangles) {
  std::string head = "solid but binary";
  head.resize(80, ' ');
  // The count goes in as the machine holds it: on a little-endian one, 2 becomes 02 00 00 00,
  // making the head 84 bytes.
  head.append(reinterpret_cast<const char*>(&triangles), sizeof triangles);
  return head;
}

TEST(MeshFormatTest, TheNameChoosesTheFormatAndTheFirstBytesConfirmIt) {
  struct Case {
    const char* path;
    std::string head;
    // The size is passed apart from the head, so b.stl can claim 184 bytes (84 + 2 * 50) while
    // holding only 84.
    std::size_t size;
    const char* format;  // nullptr: refused
  };
  const std::string stl = BinaryStlHead(2);
  // Heads with a NUL that must count give their length; a bare literal ends at its first NUL.
  const Case kCases[] = {
      {"a.obj", "# comment\nv 0 0 0\n", 0, "OBJ"},
      {"A.OBJ", "v 0 0 0\n", 0, "OBJ"},
      {"u16.obj",
       std::string("\xFF\xFE"
                   "v\0 \0",
                   6),
       0, "OBJ"},
      {"nul.obj", std::string("v 0\0", 4), 0, nullptr},
      {"a.stl", "  solid cube\n", 0, "STL"},
      {"b.stl", stl, 84 + 2 * 50, "STL"},
      {"c.stl", stl.substr(0, 80) + std::string("\x02\0\0\0", 4), 84 + 3 * 50, nullptr},
      {"a.ply", "ply\r\nformat ascii 1.0\r\nend_header\r\n", 0, "PLY"},
      {"b.ply", "ply\nformat ascii 1.0\nelement vertex 3\n", 0, nullptr},
      {"c.ply", "PLY\nend_header\n", 0, nullptr},
      {"a.off", "OFF\n8 6 0\n", 0, "OFF"},
      {"b.off", "\nSTCNOFF 8 6 0\n", 0, "OFF"},
      {"c.off", "4OFF\n", 0, "OFF"},
      {"d.off", "XOFF\n", 0, nullptr},
      {"e.off", "8 6 0\n", 0, nullptr},
      {"a.gltf", "\xEF\xBB\xBF {\"asset\": {}}", 0, "glTF"},
      {"b.gltf", "glTF\x02\0\0\0", 0, nullptr},
      {"a.glb", "glTF\x02\0\0\0", 0, "glTF"},
      {"b.glb", "{}", 0, nullptr},
      {"a.dae", "<?xml", 0, nullptr},
      {"obj", "v 0 0 0\n", 0, nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    // Fresh for each case, so an earlier refusal's message cannot satisfy a later check.
    std::string error;
    const MeshFormat* format = MeshFormatOf(c.path, c.head, c.size, error);
    if (c.format == nullptr) {
      EXPECT_EQ(format, nullptr);
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_NE(format, nullptr) << error;
    EXPECT_EQ(format->name, c.format);
  }
}

}  // namespace
}  // namespace sbtool
