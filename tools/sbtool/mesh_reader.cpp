#include "sbtool/mesh_reader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#include <bit>
#include <cmath>
#include <exception>
#include <new>
#include <string_view>
#include <unordered_map>

#include "sbtool/message.h"

namespace sbtool {
namespace {

struct PositionHash {
  std::size_t operator()(const MeshPosition& p) const {
    std::size_t hash = 0;
    for (const float c : p) hash = hash * 0x9E3779B97F4A7C15ull ^ std::bit_cast<std::uint32_t>(c);
    return hash;
  }
};

// Gives each distinct position one index.
class PositionWelder {
 public:
  explicit PositionWelder(Mesh& mesh) : mesh_(mesh) {}

  std::uint32_t IndexOf(const aiVector3D& v) {
    // +0 and -0 are one position.
    const MeshPosition p{v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
    const auto [it, inserted] =
        index_of_.try_emplace(p, static_cast<std::uint32_t>(mesh_.positions.size()));
    if (inserted) mesh_.positions.push_back(p);
    return it->second;
  }

 private:
  Mesh& mesh_;
  std::unordered_map<MeshPosition, std::uint32_t, PositionHash> index_of_;
};

bool IsFinite(const aiVector3D& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Adds the faces of `source`, each without repeated corners; a face left with fewer than two
// corners is dropped. False for a position that is no finite number or an index out of range.
bool AddMesh(const aiMesh& source, PositionWelder& welder, Mesh& mesh) {
  std::vector<std::uint32_t> index_of(source.mNumVertices);
  for (unsigned i = 0; i < source.mNumVertices; ++i) {
    if (!IsFinite(source.mVertices[i])) return false;
    index_of[i] = welder.IndexOf(source.mVertices[i]);
  }
  for (unsigned f = 0; f < source.mNumFaces; ++f) {
    const aiFace& face = source.mFaces[f];
    const std::size_t start = mesh.indices.size();
    for (unsigned k = 0; k < face.mNumIndices; ++k) {
      if (face.mIndices[k] >= source.mNumVertices) return false;
      const std::uint32_t index = index_of[face.mIndices[k]];
      if (mesh.indices.size() > start && mesh.indices.back() == index) continue;
      mesh.indices.push_back(index);
    }
    if (mesh.indices.size() - start > 2 && mesh.indices.back() == mesh.indices[start])
      mesh.indices.pop_back();
    const std::size_t size = mesh.indices.size() - start;
    if (size < 2) {
      mesh.indices.resize(start);
      continue;
    }
    mesh.face_sizes.push_back(static_cast<std::uint32_t>(size));
  }
  return true;
}

}  // namespace

std::optional<Mesh> ReadMesh(const std::string& path, std::string& error) {
  Assimp::Importer importer;
  const aiScene* scene = nullptr;
  try {
    scene =
        importer.ReadFile(path, aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure);
  } catch (const std::bad_alloc&) {
    throw;  // not a fault of the mesh: the command's edge reports it
  } catch (const std::exception& e) {
    error = Message({"cannot read ", path, ": ", e.what()});
    return std::nullopt;
  }
  // The library turns an exception of its own parsing into its error text.
  if (scene == nullptr && std::string_view(importer.GetErrorString()) == std::bad_alloc().what())
    throw std::bad_alloc();
  if (scene == nullptr) {
    error = Message({"cannot read ", path, ": ", importer.GetErrorString()});
    return std::nullopt;
  }
  Mesh mesh;
  PositionWelder welder(mesh);
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    if (!AddMesh(*scene->mMeshes[m], welder, mesh)) {
      error = Message({"cannot read ", path,
                       ": a vertex position is not a finite number, or a face names a vertex "
                       "that is not there"});
      return std::nullopt;
    }
  }
  if (mesh.face_sizes.empty()) {
    error = Message({path, ": the mesh has no faces or lines"});
    return std::nullopt;
  }
  return mesh;
}

}  // namespace sbtool
