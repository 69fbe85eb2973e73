/*
 * Writes a mesh and its chosen edges as model text, centred and scaled to a radius. Placer
 * measures the positions the edges use and turns each into fixed-point integers; WriteMeshModel
 * merges positions that land on the same integers into one slot, and expresses the edges as pairs
 * of slots. Slots become point numbers only when the records are written, points first and then
 * lines.
 */
#include "sbtool/mesh/mesh_model_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "model/model_record.h"
#include "sbtool/format/record_format.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

using Fixed = std::array<std::int64_t, 3>;  // a coordinate times 10^decimals

// The first coordinate column's width is used for all three coordinates.
constexpr std::size_t kCoordinateWidth = wire::kPointCoordinateColumns[0].width;

// How many decimals a coordinate of magnitude up to `radius` has room for: a sign, the
// integer digits, the point.
int DecimalsFor(double radius) {
  // A radius of 150 is divided down through 15 to 1.5, which counts 3 digits; with the sign and
  // the point, that leaves the column width less 5 for decimals.
  int digits = 1;
  for (double r = std::floor(radius); r >= 10; r /= 10) ++digits;
  return std::max(0, static_cast<int>(kCoordinateWidth) - 2 - digits);
}

// Writes value / 10^decimals without trailing zeros: with 3 decimals, -1500 becomes "-1.500" and
// then "-1.5", and 2000 becomes "2.000" and then "2".
std::string FixedText(std::int64_t value, int decimals) {
  std::int64_t unit = 1;
  for (int i = 0; i < decimals; ++i) unit *= 10;
  const std::int64_t magnitude = value < 0 ? -value : value;
  // Must return before the zeros are trimmed: without a point to stop at, 150 would be cut to 15.
  if (decimals == 0) return std::to_string(value);
  char text[32];
  // The sign is written apart from the digits because the integer part of a value such as -0.5 is
  // 0, which cannot carry it.
  std::snprintf(text, sizeof text, "%s%lld.%0*lld", value < 0 ? "-" : "",
                static_cast<long long>(magnitude / unit), decimals,
                static_cast<long long>(magnitude % unit));
  std::string fixed(text);
  while (fixed.back() == '0') fixed.pop_back();
  if (fixed.back() == '.') fixed.pop_back();
  return fixed;
}

// Places, scales and turns the used positions, each as fixed-point numbers.
class Placer {
 public:
  Placer(const Mesh& mesh, const std::vector<std::uint32_t>& used, double radius)
      : decimals_(DecimalsFor(radius)), unit_(std::pow(10.0, decimals_)) {
    std::array<double, 3> low{}, high{};
    low.fill(HUGE_VAL);
    high.fill(-HUGE_VAL);
    for (const std::uint32_t index : used) {
      for (int c = 0; c < 3; ++c) {
        low[c] = std::min(low[c], double{mesh.positions[index][c]});
        high[c] = std::max(high[c], double{mesh.positions[index][c]});
      }
    }
    // The centre is the middle of the bounding box, not the mean of the points, and has to be set
    // before Distance is called, which measures from it.
    for (int c = 0; c < 3; ++c) centre_[c] = (low[c] + high[c]) / 2;
    double farthest = 0;
    for (const std::uint32_t index : used)
      farthest = std::max(farthest, Distance(mesh.positions[index]));
    // When all used positions coincide the farthest distance is 0; a scale of 1 avoids dividing by
    // it, and every position is then placed at the origin.
    scale_ = farthest > 0 ? radius / farthest : 1;
  }

  // The mesh's x is drawn rightwards, its y upwards (the screen's y grows downwards) and its z
  // towards the viewer: a half turn about x, so nothing is mirrored.
  Fixed Place(const MeshPosition& p) const {
    const std::array<double, 3> turned{(p[0] - centre_[0]) * scale_, -(p[1] - centre_[1]) * scale_,
                                       -(p[2] - centre_[2]) * scale_};
    Fixed fixed{};
    // Cutting towards zero never increases a magnitude, so no coordinate is rounded up past the
    // radius: with 3 decimals, 149.9996 becomes 149999, not 150000.
    for (int c = 0; c < 3; ++c) fixed[c] = static_cast<std::int64_t>(std::trunc(turned[c] * unit_));
    return fixed;
  }

  std::string Text(std::int64_t value) const { return FixedText(value, decimals_); }

 private:
  double Distance(const MeshPosition& p) const {
    double sum = 0;
    for (int c = 0; c < 3; ++c) sum += (p[c] - centre_[c]) * (p[c] - centre_[c]);
    return std::sqrt(sum);
  }

  // Has to stay declared before unit_, whose initialiser reads it: members are initialised in the
  // order of declaration.
  int decimals_ = 0;
  double unit_ = 1;
  std::array<double, 3> centre_{};
  double scale_ = 1;
};

// The ends of the edges must be below count. The indexes come out ascending, so points are
// numbered in the mesh's order.
std::vector<std::uint32_t> UsedPositions(const std::vector<MeshEdge>& edges, std::size_t count) {
  std::vector<bool> used(count, false);
  for (const MeshEdge& edge : edges) used[edge.a] = used[edge.b] = true;
  std::vector<std::uint32_t> indexes;
  for (std::uint32_t i = 0; i < count; ++i)
    if (used[i]) indexes.push_back(i);
  return indexes;
}

std::string Record(std::initializer_list<std::string_view> words) {
  std::string free_text;
  for (const std::string_view word : words) {
    free_text += word;
    free_text += ' ';
  }
  return Message({FormatRecord(free_text)->text, "\r\n"});
}

}  // namespace

// Slots 0 to 998 give 1 to 999, slot 999 gives 0, slot 1000 gives -1 and slot 1098 gives -99.
int PointNumber(std::size_t slot) {
  return slot < 999 ? static_cast<int>(slot) + 1 : 999 - static_cast<int>(slot);
}

MeshModelText WriteMeshModel(const Mesh& mesh, const std::vector<MeshEdge>& edges, double radius) {
  const std::vector<std::uint32_t> used = UsedPositions(edges, mesh.positions.size());
  const Placer placer(mesh, used, radius);
  std::map<Fixed, std::size_t> slot_of_place;
  std::vector<Fixed> places;
  std::vector<std::size_t> slot_of_index(mesh.positions.size());
  for (const std::uint32_t index : used) {
    const Fixed place = placer.Place(mesh.positions[index]);
    // The next free slot is offered; if the place is already known, the map keeps its earlier slot
    // and this index shares it.
    const auto [it, inserted] = slot_of_place.try_emplace(place, places.size());
    if (inserted) places.push_back(place);
    slot_of_index[index] = it->second;
  }
  std::set<std::pair<std::size_t, std::size_t>> lines;
  std::vector<std::pair<std::size_t, std::size_t>> ordered;
  for (const MeshEdge& edge : edges) {
    auto ends = std::minmax(slot_of_index[edge.a], slot_of_index[edge.b]);
    // Merging can shrink an edge to a single point or lay two edges over each other. If indexes 4
    // and 9 share a slot, edge 4-9 is dropped, and 2-4 and 2-9 give one line. The set finds
    // repeats, while ordered keeps the order of the edges.
    if (ends.first != ends.second && lines.insert(ends).second) ordered.push_back(ends);
  }

  MeshModelText model;
  for (std::size_t slot = 0; slot < places.size(); ++slot) {
    const Fixed& p = places[slot];
    model.text += Record({wire::kPointKeyword, std::to_string(PointNumber(slot)), placer.Text(p[0]),
                          placer.Text(p[1]), placer.Text(p[2])});
  }
  for (const auto& [from, to] : ordered)
    model.text += Record(
        {wire::kLineKeyword, std::to_string(PointNumber(from)), std::to_string(PointNumber(to))});
  // These count what was written after merging, so they can be lower than the counts FitMesh
  // arrived at.
  model.points = places.size();
  model.lines = ordered.size();
  return model;
}

}  // namespace sbtool
