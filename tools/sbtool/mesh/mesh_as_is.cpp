#include "sbtool/mesh/mesh_as_is.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

#include "model/model_list.h"
#include "model/model_point.h"
#include "model/model_record.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// Point numbers 1..999 fit their three columns.
constexpr std::size_t kMaxNumbered = 999;
constexpr std::size_t kMaxLines = wire::ModelList<wire::ModelPoint>::kMaxCount;

void AppendFloat(std::string& out, float value) {
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A record written loosely, then put in its columns as `fmt` does (which rounds a coordinate
// too wide for its columns only where no one can see it).
bool AppendRecord(std::string& out, const std::string& loose, std::string& error) {
  const std::optional<FormattedRecord> record = FormatRecord(loose);
  if (!record || record->Failed()) {
    error = Message({"'", loose, "' does not fit the columns of a model file",
                     record && !record->messages.empty()
                         ? Message({": ", record->messages.back().message})
                         : ""});
    return false;
  }
  out += record->text;
  out += "\r\n";
  return true;
}

}  // namespace

std::optional<MeshModelText> WriteMeshAsIs(const Mesh& mesh, std::string& error) {
  if (mesh.positions.size() > kMaxNumbered) {
    error = Message({"the mesh has ", std::to_string(mesh.positions.size()),
                     " points; as it is, at most ", std::to_string(kMaxNumbered),
                     " can be numbered (leave out --as-is to simplify it)"});
    return std::nullopt;
  }
  MeshModelText model;
  std::string loose;
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    loose = Message({wire::kPointKeyword, " ", std::to_string(i + 1)});
    for (const float c : mesh.positions[i]) {
      loose += ' ';
      AppendFloat(loose, c);
    }
    if (!AppendRecord(model.text, loose, error)) return std::nullopt;
    ++model.points;
  }
  std::unordered_set<std::uint64_t> seen;
  std::size_t start = 0;
  for (const std::uint32_t size : mesh.face_sizes) {
    // A line is its two ends; a face, its edges around.
    const std::size_t edges = size == 2 ? 1 : size;
    for (std::size_t k = 0; k < edges; ++k) {
      const std::uint32_t from = mesh.indices[start + k];
      const std::uint32_t to = mesh.indices[start + (k + 1) % size];
      const auto [low, high] = std::minmax(from, to);
      if (!seen.insert(static_cast<std::uint64_t>(low) << 32 | high).second) continue;
      if (model.lines == kMaxLines) {
        error = Message({"the mesh has more than ", std::to_string(kMaxLines),
                         " edges, the most a model holds"});
        return std::nullopt;
      }
      loose =
          Message({wire::kLineKeyword, " ", std::to_string(from + 1), " ", std::to_string(to + 1)});
      if (!AppendRecord(model.text, loose, error)) return std::nullopt;
      ++model.lines;
    }
    start += size;
  }
  return model;
}

}  // namespace sbtool
