#pragma once

#include <cstddef>
#include <string>

#include "sbtool/mesh/mesh_reader.h"

namespace sbtool {

// What the process that reads a mesh may use. The import library parses dozens of formats
// from files that come from anywhere; a file that crashes it, loops it or makes it swallow
// the machine's memory must not take sbtool with it.
struct ReaderLimits {
  static constexpr std::size_t kDefaultMemoryMib = 4096;
  static constexpr unsigned kDefaultSeconds = 60;
  // The library opens the mesh and the few files it names (buffers, materials).
  static constexpr unsigned kOpenFiles = 64;
  // The reader's stack, which a file that nests deeply (a glTF's nodes) runs out of: a known
  // size, so that running out is told from any other crash and said as what it is.
  static constexpr std::size_t kStackMib = 8;

  std::size_t memory_mib = kDefaultMemoryMib;  // address space
  unsigned seconds = kDefaultSeconds;          // both processor and wall-clock time
};

// Reads the mesh file at `path` as ReadMesh does, after checking that it is a regular file in
// one of MeshFormats() (by its name and its first bytes), in a child process with `limits` on
// its address space, processor time and open files; this process waits at most
// `limits.seconds` of wall-clock time for it and then ends it. A child that crashes, is ended
// or breaks a limit gives "cannot read PATH: the mesh reader failed (why)". Out of memory under
// a limit that is not the reader's own (the user's ulimit) is sbtool's, thrown as
// std::bad_alloc for the command's edge. A signal that ends this process ends the child too.
// `as_stored` as for ReadMesh.
MeshRead ReadMeshApart(const std::string& path, const ReaderLimits& limits, bool as_stored = false);

}  // namespace sbtool
