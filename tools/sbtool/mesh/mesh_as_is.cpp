#include "sbtool/mesh/mesh_as_is.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>
#include <vector>

#include "model/model_list.h"
#include "model/model_point.h"
#include "model/model_record.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

constexpr std::size_t kMaxListed = wire::ModelList<wire::ModelPoint>::kMaxCount;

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

using Line = std::array<std::uint32_t, 2>;

// Every line of the mesh as it is, in order, given twice or to itself too; and each face's
// edges around, an edge that faces share once.
std::vector<Line> LinesOf(const Mesh& mesh) {
  std::vector<Line> lines;
  std::unordered_set<std::uint64_t> face_edges;
  std::size_t start = 0;
  for (const std::uint32_t size : mesh.face_sizes) {
    if (size == 2) {
      lines.push_back({mesh.indices[start], mesh.indices[start + 1]});
    } else {
      for (std::size_t k = 0; k < size; ++k) {
        const std::uint32_t from = mesh.indices[start + k];
        const std::uint32_t to = mesh.indices[start + (k + 1) % size];
        const auto [low, high] = std::minmax(from, to);
        if (face_edges.insert(static_cast<std::uint64_t>(low) << 32 | high).second)
          lines.push_back({from, to});
      }
    }
    start += size;
  }
  return lines;
}

// Writes the points and lines as records the loader reads back into the same lists. A Line
// names its points by number, and three columns hold 1099 numbers (-99..999). Up to that many
// points, each has one of its own and the lines follow the points. Beyond, the first 1098 keep
// numbers of their own and the rest share one; -99 stays undefined, and the loader joins a
// Line end of an undefined number to the point read last: each Line then comes right after
// the points it needs, so that a point without a number of its own is reached while it is the
// last one read.
class AsIsWriter {
 public:
  AsIsWriter(const Mesh& mesh, std::string& error)
      : mesh_(mesh),
        error_(error),
        numbered_(mesh.positions.size() <= kMaxAddressablePoints ? mesh.positions.size()
                                                                 : kMaxAddressablePoints - 1) {}

  std::optional<MeshModelText> Write(const std::vector<Line>& lines) {
    if (numbered_ == mesh_.positions.size() && !WritePointsTo(numbered_)) return std::nullopt;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      const Line& line = lines[j];
      if (!WritePointsTo(std::max(line[0], line[1]) + std::size_t{1})) return std::nullopt;
      std::array<int, 2> numbers{};
      for (std::size_t end = 0; end < 2; ++end) {
        const std::uint32_t point = line[end];
        if (point < numbered_) {
          numbers[end] = PointNumber(point);
        } else if (point + std::size_t{1} == model_.points) {
          numbers[end] = kUndefined;
        } else {
          error_ = Message({"line ", std::to_string(j + 1), " joins point ",
                            std::to_string(point + 1), ", which no Line record can reach: past ",
                            std::to_string(kMaxAddressablePoints),
                            " points a line reaches a point by a number of its own (the first ",
                            std::to_string(numbered_), ") or as the point read last"});
          return std::nullopt;
        }
      }
      const std::string loose = Message(
          {wire::kLineKeyword, " ", std::to_string(numbers[0]), " ", std::to_string(numbers[1])});
      if (!AppendRecord(model_.text, loose, error_)) return std::nullopt;
      ++model_.lines;
    }
    if (!WritePointsTo(mesh_.positions.size())) return std::nullopt;
    return std::move(model_);
  }

 private:
  // The one number never defined past kMaxAddressablePoints points.
  static inline const int kUndefined = PointNumber(kMaxAddressablePoints - 1);

  bool WritePointsTo(std::size_t end) {
    for (; model_.points < end; ++model_.points) {
      const std::size_t i = model_.points;
      // Past the numbered points, a number that Lines never name for them.
      std::string loose =
          Message({wire::kPointKeyword, " ", std::to_string(PointNumber(i < numbered_ ? i : 0))});
      for (const float c : mesh_.positions[i]) {
        loose += ' ';
        AppendFloat(loose, c);
      }
      if (!AppendRecord(model_.text, loose, error_)) return false;
    }
    return true;
  }

  const Mesh& mesh_;
  std::string& error_;
  std::size_t numbered_ = 0;
  MeshModelText model_;
};

}  // namespace

std::optional<MeshModelText> WriteMeshAsIs(const Mesh& mesh, std::string& error) {
  if (mesh.positions.size() > kMaxListed) {
    error = Message({"the mesh has ", std::to_string(mesh.positions.size()),
                     " points; a model holds at most ", std::to_string(kMaxListed),
                     " (leave out --as-is to simplify it)"});
    return std::nullopt;
  }
  const std::vector<Line> lines = LinesOf(mesh);
  if (lines.size() > kMaxListed) {
    error = Message({"the mesh has ", std::to_string(lines.size()),
                     " lines; a model holds at most ", std::to_string(kMaxListed)});
    return std::nullopt;
  }
  return AsIsWriter(mesh, error).Write(lines);
}

}  // namespace sbtool
