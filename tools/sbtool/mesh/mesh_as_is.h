#pragma once

#include <optional>
#include <string>

#include "sbtool/mesh/mesh.h"
#include "sbtool/mesh/mesh_model_text.h"

namespace sbtool {

// The model file of `mesh` as it is: every position a point, numbered 1, 2, ... in the mesh's
// order, its coordinates unchanged (no centring, scaling or axis turn), and every line and
// face edge a line, in the file's order and direction (an edge that faces share once). What
// `sbtool export` writes comes back as the same points and lines. Nothing, with `error` set,
// when a point number or a coordinate does not fit its columns.
std::optional<MeshModelText> WriteMeshAsIs(const Mesh& mesh, std::string& error);

}  // namespace sbtool
