/*
 * Turns a model of points and lines into the text of an OBJ, PLY or glTF file. Each writer first
 * flattens the model with GeometryOf, which swaps the lines' pointers for indexes, then writes the
 * points in model order so that those indexes hold in the file. OBJ keeps the coordinates as
 * doubles, while PLY and glTF narrow them to 32-bit floats. The writers sit in one constant table,
 * from which a row is picked by the output path's ending.
 */
#include "sbtool/mesh/model_export.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

#include "platform/dos/find_file.h"
#include "sbtool/text/message.h"

namespace sbtool {
namespace {

// A model's points in their order and its lines as pairs of indexes into them.
struct Geometry {
  std::vector<std::array<double, 3>> points;
  // glTF gets each index as its four raw bytes, declared UNSIGNED_INT, so a change of this type
  // must change that accessor too.
  std::vector<std::array<std::uint32_t, 2>> lines;
};

// A line names its ends by pointer, so a point's address is the key to its index. Two points at
// the same coordinates stay two.
Geometry GeometryOf(const wire::WireModel& model) {
  Geometry geometry;
  std::unordered_map<const wire::ModelPoint*, std::uint32_t> index_of;
  // By reference: a copy's address would match no line's end.
  for (const wire::ModelPoint& point : model.Points) {
    index_of.emplace(&point, static_cast<std::uint32_t>(geometry.points.size()));
    geometry.points.push_back({point.X, point.Y, point.Z});
  }
  // at() throws std::out_of_range for a line whose end is not one of this model's own points.
  for (const wire::ModelLine& line : model.Lines)
    geometry.lines.push_back({index_of.at(line.From), index_of.at(line.To)});
  return geometry;
}

// The shortest text that reads back as `value` exactly.
void AppendReal(std::string& out, double value) {
  // to_chars writes no terminator, so the returned end sets the length. The longest double takes
  // 24 characters, which leaves room to spare.
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}
// The same for the 32-bit floats of glTF and PLY.
void AppendFloat(std::string& out, float value) {
  // The float overload matters: 0.1f comes out as 0.1, but widened to double it would be
  // 0.10000000149011612.
  char text[32];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void AppendIndex(std::string& out, std::size_t index) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, index).ptr);
}

// OBJ and PLY put this in a one-line comment, so it must hold no line break: the rest would be
// read as data.
std::string Heading(std::string_view name, const Geometry& geometry) {
  return Message({Printable(name),
                  " exported by sbtool export: ", std::to_string(geometry.points.size()),
                  " points, ", std::to_string(geometry.lines.size()), " lines"});
}

std::string WriteObj(const wire::WireModel& model, std::string_view name) {
  const Geometry geometry = GeometryOf(model);
  std::string out = Message({"# ", Heading(name, geometry), "\no model\n"});
  for (const auto& [x, y, z] : geometry.points) {
    out += "v ";
    AppendReal(out, x);
    out += ' ';
    AppendReal(out, y);
    out += ' ';
    AppendReal(out, z);
    out += '\n';
  }
  // No point elements: viewers draw them as blobs. A point no line uses stays a vertex of its
  // own, which programs that read only what elements use leave out.
  for (const auto& [from, to] : geometry.lines) {
    // OBJ counts vertices from 1, so the line {0, 1} becomes "l 1 2".
    out += "l ";
    AppendIndex(out, from + 1);
    out += ' ';
    AppendIndex(out, to + 1);
    out += '\n';
  }
  return out;
}

// The lines once, as faces of two corners: the import library and Blender read them as lines,
// where PLY's edge element is read by neither the library nor some viewers, and a file with
// both (each line twice) crashes others.
std::string WritePly(const wire::WireModel& model, std::string_view name) {
  const Geometry geometry = GeometryOf(model);
  std::string out = Message({"ply\nformat ascii 1.0\ncomment ", Heading(name, geometry),
                             "\nelement vertex ", std::to_string(geometry.points.size()),
                             "\nproperty float x\nproperty float y\nproperty float z\n"
                             "element face ",
                             std::to_string(geometry.lines.size()),
                             "\nproperty list uchar int vertex_indices\nend_header\n"});
  for (const auto& point : geometry.points) {
    for (std::size_t i = 0; i < 3; ++i) {
      if (i > 0) out += ' ';
      AppendFloat(out, static_cast<float>(point[i]));
    }
    out += '\n';
  }
  // The leading 2 is the list's length, which the header declares as uchar. PLY counts vertices
  // from 0, so the line {0, 1} becomes "2 0 1".
  for (const auto& [from, to] : geometry.lines) {
    out += "2 ";
    AppendIndex(out, from);
    out += ' ';
    AppendIndex(out, to);
    out += '\n';
  }
  return out;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // 1 to 3 bytes remain here. Missing ones enter the group as zero bits, and n bytes give n + 1
    // digits, then '=' up to four: "M" (0x4D) makes the group 0x4D0000, digits 19 and 16, so
    // "TQ==".
    const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k)
      group = group << 8 | (k < left ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    for (std::size_t k = 0; k < 4; ++k)
      out += k <= left ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

template <typename Value>
void AppendLittleEndian(std::string& out, Value value) {
  static_assert(std::endian::native == std::endian::little, "glTF buffers are little-endian");
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  out.append(bytes, sizeof value);
}

// Builds one buffer, positions first and line indexes after them, and describes it with views and
// accessors that refer to each other by place in their arrays. Three points and two lines give 3 *
// 12 = 36 bytes of positions, then 2 * 8 = 16 of indexes at offset 36.
std::string WriteGltf(const wire::WireModel& model, std::string_view name) {
  using Json = nlohmann::ordered_json;
  // glTF's numbers for FLOAT, UNSIGNED_INT, ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER, POINTS, LINES.
  constexpr int kFloat = 5126, kUnsignedInt = 5125, kVertices = 34962, kIndices = 34963;
  constexpr int kPointsMode = 0, kLinesMode = 1;
  const Geometry geometry = GeometryOf(model);
  std::string buffer;
  std::array<float, 3> low{}, high{};
  // Starting from the opposite extremes lets the first point set both bounds.
  low.fill(std::numeric_limits<float>::max());
  high.fill(std::numeric_limits<float>::lowest());
  for (const auto& point : geometry.points)
    for (std::size_t i = 0; i < 3; ++i) {
      // The bounds are taken from the narrowed value, so that min and max match the stored floats
      // exactly, as glTF asks of a POSITION accessor.
      const auto value = static_cast<float>(point[i]);
      AppendLittleEndian(buffer, value);
      low[i] = std::min(low[i], value);
      high[i] = std::max(high[i], value);
    }
  const std::size_t positions_bytes = buffer.size();
  for (const auto& line : geometry.lines)
    for (const std::uint32_t index : line) AppendLittleEndian(buffer, index);
  Json views = Json::array(
      {{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positions_bytes}, {"target", kVertices}}});
  Json accessors = Json::array({{{"bufferView", 0},
                                 {"componentType", kFloat},
                                 {"count", geometry.points.size()},
                                 {"type", "VEC3"},
                                 {"min", low},
                                 {"max", high}}});
  Json primitive = {{"attributes", {{"POSITION", 0}}}, {"mode", kPointsMode}};
  // A view may not be empty in glTF, so a model without lines gets no index view or accessor and
  // stays a POINTS primitive.
  if (!geometry.lines.empty()) {
    views.push_back({{"buffer", 0},
                     {"byteOffset", positions_bytes},
                     {"byteLength", buffer.size() - positions_bytes},
                     {"target", kIndices}});
    // The count is of indexes, not lines: two lines give 4.
    accessors.push_back({{"bufferView", 1},
                         {"componentType", kUnsignedInt},
                         {"count", 2 * geometry.lines.size()},
                         {"type", "SCALAR"}});
    primitive["indices"] = 1;
    primitive["mode"] = kLinesMode;
  }
  const Json gltf = {
      {"asset", {{"version", "2.0"}, {"generator", Heading(name, geometry)}}},
      {"scene", 0},
      {"scenes", Json::array({{{"nodes", {0}}}})},
      {"nodes", Json::array({{{"mesh", 0}, {"name", "model"}}})},
      {"meshes", Json::array({{{"name", "model"}, {"primitives", Json::array({primitive})}}})},
      {"buffers",
       Json::array({{{"byteLength", buffer.size()},
                     {"uri", "data:application/octet-stream;base64," + Base64(buffer)}}})},
      {"bufferViews", std::move(views)},
      {"accessors", std::move(accessors)}};
  // Bytes that are not valid UTF-8 become the replacement character; the default handler would
  // throw.
  return gltf.dump(1, ' ', false, Json::error_handler_t::replace) + '\n';
}

// A new row here is enough for both functions below to offer the format. The ending needs its dot,
// since path::extension() returns one.
constexpr std::array kFormats = {
    ExportFormat{".obj", "OBJ, the points and `l` line elements", WriteObj},
    ExportFormat{".gltf", "glTF 2.0, one LINES primitive, its data inside the file", WriteGltf},
    ExportFormat{".ply", "PLY (ASCII), the points and the lines as two-corner faces", WritePly},
};

}  // namespace

std::span<const ExportFormat> ExportFormats() {
  return kFormats;
}

// Only the last ending counts: "a.PLY" finds the PLY row, while "a.ply.gz", a name without an
// ending and a bare ".obj" (a file name, not an ending, to std::filesystem) give null. The pointer
// is into the constant table, so it stays valid and is not to be freed.
const ExportFormat* ExportFormatOf(std::string_view path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  for (const ExportFormat& format : kFormats)
    if (wire::EqualIgnoringAsciiCase(extension, format.extension)) return &format;
  return nullptr;
}

}  // namespace sbtool
