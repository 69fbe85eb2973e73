#include "sbtool/mesh/mesh_reader.h"

#include <assimp/BaseImporter.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <bit>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>

#include "sbtool/io/file_bytes.h"
#include "sbtool/mesh/folder_io_system.h"
#include "sbtool/mesh/import_log.h"
#include "sbtool/text/message.h"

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
// corners is dropped. With no `welder`, every vertex is a position of its own and a line
// (a face of two corners) stays as it is, to itself too. False for a position that is no
// finite number or an index out of range.
bool AddMesh(const aiMesh& source, PositionWelder* welder, Mesh& mesh) {
  std::vector<std::uint32_t> index_of(source.mNumVertices);
  for (unsigned i = 0; i < source.mNumVertices; ++i) {
    const aiVector3D& v = source.mVertices[i];
    if (!IsFinite(v)) return false;
    if (welder != nullptr) {
      index_of[i] = welder->IndexOf(v);
    } else {
      index_of[i] = static_cast<std::uint32_t>(mesh.positions.size());
      mesh.positions.push_back({v.x, v.y, v.z});
    }
  }
  for (unsigned f = 0; f < source.mNumFaces; ++f) {
    const aiFace& face = source.mFaces[f];
    const std::size_t start = mesh.indices.size();
    for (unsigned k = 0; k < face.mNumIndices; ++k) {
      if (face.mIndices[k] >= source.mNumVertices) return false;
      mesh.indices.push_back(index_of[face.mIndices[k]]);
    }
    if (welder == nullptr && face.mNumIndices == 2) {
      mesh.face_sizes.push_back(2);
    } else {
      EndFace(mesh, start);
    }
  }
  return true;
}

// The mesh file's own reader of its vertices as stored.
MeshRead ReadAsStored(const std::string& path, const MeshFormat& format) {
  MeshRead read;
  read.files_read.push_back(path);
  std::string error;
  const std::optional<std::string> text = ReadFileBytes(path, error);
  if (!text) {
    read.error = error;
    return read;
  }
  std::optional<Mesh> mesh = format.read_as_stored(*text, error);
  if (!mesh) {
    read.error = CannotRead(path, error);
  } else if (mesh->positions.empty()) {
    read.error = CannotRead(path, "it holds no mesh that import can read");
  } else {
    read.mesh = std::move(mesh);
  }
  return read;
}

// An importer that reads none of `format`'s file name endings is of no use here, and
// could take the file for one of its own.
std::vector<std::unique_ptr<Assimp::BaseImporter>> KeepOnlyReadersOf(Assimp::Importer& importer,
                                                                     const MeshFormat& format) {
  std::vector<std::unique_ptr<Assimp::BaseImporter>> removed;
  for (std::size_t i = importer.GetImporterCount(); i-- > 0;) {
    Assimp::BaseImporter* reader = importer.GetImporter(i);
    std::set<std::string> endings;
    reader->GetExtensionList(endings);
    const bool reads = std::any_of(
        format.extensions.begin(), format.extensions.end(),
        [&](std::string_view ending) { return endings.count(std::string(ending.substr(1))) > 0; });
    if (reads) continue;
    importer.UnregisterLoader(reader);
    removed.emplace_back(reader);  // unregistering hands it back
  }
  return removed;
}

// The library's error, unless it is its check that a scene holds a mesh, which is said in
// words of this tool: a file the reader made nothing of.
// `text` without the blanks and line ends the library leaves after its messages.
std::string_view TrimmedEnd(std::string_view text) {
  return text.substr(0, text.find_last_not_of(" \n") + 1);
}

std::string WhyNoScene(std::string_view error) {
  if (error.find("mNumMeshes is 0") != std::string_view::npos)
    return "it holds no mesh that import can read";
  return std::string(TrimmedEnd(error));
}

}  // namespace

std::string CannotRead(const std::string& path, std::string_view why) {
  return Message({"cannot read ", path, ": ", why});
}

MeshRead ReadMesh(const std::string& path, const MeshFormat& format, bool as_stored) {
  const bool per_corner = format.vertices == MeshFormat::Vertices::kPerCorner;
  if (as_stored && per_corner && format.read_as_stored != nullptr)
    return ReadAsStored(path, format);
  const bool weld = !as_stored || per_corner;
  MeshRead read;
  ImportLog log;
  // The folder is the one the mesh really is in: the user named the mesh, links and all.
  std::error_code ignored;
  std::filesystem::path file = std::filesystem::canonical(path, ignored);
  if (file.empty()) file = path;
  Assimp::Importer importer;
  const auto removed = KeepOnlyReadersOf(importer, format);
  // A refused file fails the read, even where the library would go on without it (or with a
  // file of the same name it finds instead).
  std::string refusal;
  // The importer owns its file system and deletes it.
  auto* io = new FolderIoSystem(
      file.has_parent_path() ? file.parent_path() : ".",
      [&refusal](const std::string& reason) {
        if (refusal.empty()) refusal = reason;
      },
      [&read](const std::filesystem::path& opened) { read.files_read.push_back(opened.string()); });
  importer.SetIOHandler(io);
  const aiScene* scene = nullptr;
  try {
    if (io->ok())
      scene = importer.ReadFile(file.filename().string(),
                                aiProcess_PreTransformVertices | aiProcess_ValidateDataStructure);
  } catch (const std::bad_alloc&) {
    throw;  // not a fault of the mesh: the reader's caller reports it
  } catch (const std::exception& e) {
    read.error = CannotRead(path, e.what());
  }
  // The library turns an exception of its own parsing into its error text.
  if (scene == nullptr && std::string_view(importer.GetErrorString()) == std::bad_alloc().what())
    throw std::bad_alloc();
  read.messages = log.Messages();
  if (!refusal.empty()) read.error = CannotRead(path, refusal);
  if (read.error.empty() && scene == nullptr)
    read.error = CannotRead(
        path, io->ok() ? WhyNoScene(importer.GetErrorString()) : "its folder cannot be opened");
  if (!read.error.empty()) {
    // The error that ended the read is said once, as the error, in the words it is said in
    // there (the library's own, or what they mean).
    const std::string_view library_error = TrimmedEnd(importer.GetErrorString());
    std::erase_if(read.messages, [&](const std::string& message) {
      if (!message.starts_with("error: ")) return false;
      const std::string_view said = TrimmedEnd(std::string_view(message).substr(7));
      return said == library_error || read.error.ends_with(said);
    });
    return read;
  }
  Mesh mesh;
  PositionWelder welder(mesh);
  for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
    if (!AddMesh(*scene->mMeshes[m], weld ? &welder : nullptr, mesh)) {
      read.error = CannotRead(path,
                              "a vertex position is not a finite number, or a face names a vertex "
                              "that is not there");
      return read;
    }
  }
  if (mesh.face_sizes.empty() && (weld || mesh.positions.empty())) {
    read.error = Message({path, ": the mesh has no faces or lines"});
    return read;
  }
  read.mesh = std::move(mesh);
  return read;
}

}  // namespace sbtool
