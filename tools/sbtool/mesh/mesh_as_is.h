#pragma once

#include <optional>
#include <string>

#include "sbtool/mesh/mesh.h"
#include "sbtool/mesh/mesh_model_text.h"

namespace sbtool {

// The model file of `mesh` as it is: every position a point, in the mesh's order, its
// coordinates unchanged (no centring, scaling or axis turn), numbered as import numbers them
// (1..999, then 0 and -1..-99); and every line a line, in the file's order and direction,
// given twice or to itself too, and every face edge a line (an edge that faces share once).
// Past 1099 points the loader's rule that a line to an undefined number joins the point read
// last reaches the rest (see AsIsWriter). What `sbtool export` writes comes back as the same
// points and lines. Nothing, with `error` set, when the lists would pass the model's limits,
// a line cannot be reached so, or a coordinate does not fit its columns.
std::optional<MeshModelText> WriteMeshAsIs(const Mesh& mesh, std::string& error);

}  // namespace sbtool
